#pragma once
// The menu command "Convert S19 file": asks for an S-record file and converts it into the
// code-update file of the same name in the application folder. The main window hides its
// slider and loop-manager panels before calling it.

namespace quorvel {

class AppFolder;
class Host;
struct Settings;

void convertS19Interactively(Host& host, Settings& settings, const AppFolder& folder);

} // namespace quorvel
