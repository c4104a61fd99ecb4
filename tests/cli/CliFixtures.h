#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <string>

namespace lupora::testing {

// What a run of lupora-render gave back.
struct RenderRun {
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QByteArray outBytes;  // standard output as it came, for pictures and archives
    QString err;
};

// Runs the real executable with `arguments` in `folder`, its temporary files under `temp`, and
// `input` on its standard input, closed after it.
RenderRun runRender(const QStringList& arguments, const QString& folder, const QString& temp,
                    const QByteArray& input = {});

// A folder for one test: the run's working folder, and a temporary folder of its own that the
// test can find empty again afterwards.
class RenderFolder {
  public:
    RenderFolder();
    QString path(const QString& name) const;
    RenderRun run(const QStringList& arguments, const QByteArray& input = {}) const;
    // The names in the working folder (hidden ones too), sorted.
    QStringList names() const;
    // What the runs left in their temporary folder.
    QStringList leftInTemp() const;

  private:
    QTemporaryDir dir_;
};

// A JPEG of a position-coded picture; with `orientation`, EXIF-tagged so that it opens turned.
void writePhoto(const QString& path, int width, int height, int orientation = 0);

// writePhoto's JPEG damaged half way through the picture's data: cut there, or with a stray
// marker there.
enum class Damage { CutShort, StrayMarker };
void writeDamagedPhoto(const QString& path, int width, int height, Damage damage);

QByteArray bmpBytes(const QImage& picture);
QByteArray fileBytes(const QString& path);
void writeFileBytes(const QString& path, const QByteArray& bytes);

// An archive written entry by entry (Deflate), names as given: foreign and hostile ones.
void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries);

// Every file of an archive, by its name, as the program's own reader extracts it into `folder`:
// two exports of the same work compare equal by these, whatever the time each was made at.
std::map<QString, QByteArray> entriesOf(const QString& archivePath, const QString& folder);

// A row's description as a test name: letters and digits, the rest turned into "_".
std::string testName(const char* description);

}  // namespace lupora::testing
