#pragma once
// Writes a whole session's sound into a WAV file without holding up the window: the sound is
// rendered in slices, each started by a zero-time timer, so the event loop runs between them.
// Cancelling ends the job at the next slice and leaves no file behind (an existing file of the
// name stays as it was).

#include "platform/Job.h"
#include "preview/WavRender.h"

#include <QTimer>
#include <memory>

namespace quorvel {

inline const QString ExportSoundCaption = "Exporting sound";

class SoundExportJob : public Job {
    Q_OBJECT
  public:
    // The session must be playable and its sound fit in one file (fitsInWav).
    SoundExportJob(std::shared_ptr<const PreviewSession> session, int sampleRate,
                   const QString& path, QObject* parent = nullptr);
    const QString& path() const { return path_; }

  protected:
    void begin() override;
    void ending() override;

  private:
    void writeSlice();
    void failWriting();

    std::shared_ptr<const PreviewSession> session_;
    int rate_;
    QString path_;
    std::unique_ptr<WavRender> render_;
    QTimer slices_;
};

} // namespace quorvel
