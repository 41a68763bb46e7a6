/*
 * Turns a QCustomPlot into a clipboard image, a picture file or a CSV file. AddPlotButtons is the
 * way in for a popup: its handlers ask for a path, then for a size if a picture is wanted, and
 * pass these to SavePlotPicture or WriteCsvShowingProgress. Both return a text, which the handler
 * shows over the popup unless it is empty. Drawing and dialogs stay on the GUI thread; a CSV is
 * written by a worker thread, which shares a few atomics with a timer polling it.
 */
#include "ui/qt/plot_export.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <thread>

#include "ui/qt/guard.h"
#include "ui/toolkit/popups.h"

namespace qtview {

void CopyPlotPicture(QCustomPlot* plot) {
  QApplication::clipboard()->setImage(plot->toPixmap().toImage());
}

namespace {

// Size and view box are the same, so one SVG unit is one pixel of the layout. The generator is
// declared before the painter and so outlives it; begin fails when the file cannot be opened.
bool WriteSvg(QCustomPlot* plot, const QString& path, int width, int height) {
  QSvgGenerator svg;
  svg.setFileName(path);
  svg.setSize(QSize(width, height));
  svg.setViewBox(QRect(0, 0, width, height));
  svg.setTitle(plot->window()->windowTitle());
  QCPPainter painter;
  if (!painter.begin(&svg)) return false;
  plot->toPainter(&painter, width, height);
  return painter.end();
}

}  // namespace

// The picture is written beside the file and put in its place once whole, so a failed write
// leaves an earlier file of that name as it was.
QString SavePlotPicture(QCustomPlot* plot, const QString& path, int width, int height) {
  // One side at 0 or less replaces both, so 800 x 0 gives the screen's size and not a mix of the
  // two.
  if (width <= 0 || height <= 0) {
    width = plot->width();
    height = plot->height();
  }
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix != "png" && suffix != "pdf" && suffix != "svg")
    return "A plot is written as .png, .svg or .pdf; \"" + QFileInfo(path).fileName() +
           "\" has none of these extensions.";
  // The format was read from `path`, as this name ends in .part. A leftover of an earlier run goes
  // first, or it could pass the size check below as the new picture.
  const QString part = path + ".part";
  QFile::remove(part);
  bool written = false;
  if (suffix == "png")
    written = plot->savePng(part, width, height);
  else if (suffix == "pdf")
    written = plot->savePdf(part, width, height);
  else
    written = WriteSvg(plot, part, width, height);
  written = written && QFileInfo(part).isFile() && QFileInfo(part).size() > 0;
  // QFile::rename refuses a name already in use, so the earlier file has to go first. The && chain
  // gets here only with a part file that is not empty.
  if (written && QFileInfo::exists(path)) written = QFile::remove(path);
  written = written && QFile::rename(part, path);
  if (!written) {
    QFile::remove(part);
    return "The plot could not be written to " + path + ".";
  }
  return {};
}

bool AskPictureSize(QWidget* parent, const QString& title, int* width, int* height) {
  QDialog dialog(parent);
  dialog.setObjectName("picture-size");
  dialog.setWindowTitle(title);
  auto* form = new QFormLayout(&dialog);
  QSpinBox* fields[2] = {new QSpinBox(&dialog), new QSpinBox(&dialog)};
  const char* names[2] = {"&Width (pixels)", "&Height (pixels)"};
  int* values[2] = {width, height};
  for (int i = 0; i < 2; ++i) {
    // The range comes before the value: a new QSpinBox ends at 99 and would cut 900 to that.
    // Values outside are clamped, so a plot 10 pixels high is proposed as 16.
    fields[i]->setRange(16, 20000);
    fields[i]->setValue(*values[i]);
    fields[i]->setObjectName(i == 0 ? "picture-width" : "picture-height");
    form->addRow(names[i], fields[i]);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  fields[0]->setFocus();
  fields[0]->selectAll();
  if (dialog.exec() != QDialog::Accepted) return false;
  *width = fields[0]->value();
  *height = fields[1]->value();
  return true;
}

QString WriteCsvShowingProgress(QWidget* parent, const QString& title, const std::string& path,
                                const std::string& xName, const std::vector<tk::CsvCurve>& curves) {
  std::size_t rows = 0;
  for (const tk::CsvCurve& c : curves) rows = std::max(rows, c.y.size());
  std::atomic<std::size_t> done{0};
  std::atomic<bool> stop{false}, finished{false};
  std::string failed;
  QProgressDialog progress(QString("Writing %1 points\u2026").arg(rows), "&Cancel", 0, 1000,
                           parent);
  progress.setWindowTitle(title);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(300);
  // `failed` is a plain string: the worker sets it before `finished`, and this thread reads it
  // only after join. The callback's true asks the writer to stop.
  std::thread worker([&] {
    failed = tk::WritePlotCsv(path, xName, curves, [&](std::size_t lines, std::size_t) {
      done = lines;
      return stop.load();
    });
    finished = true;
  });
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (finished) {
      loop.quit();
      return;
    }
    if (progress.wasCanceled()) stop = true;
    // Counted in thousandths, so a huge number of rows still fits the dialog's int: 250000 lines
    // of 1000000 give 250. Without the test, no rows would divide by zero.
    progress.setValue(rows == 0 ? 0 : static_cast<int>(done * 1000 / rows));
  });
  poll.start(20);
  loop.exec();
  worker.join();
  progress.reset();
  // The writer marks a cancelled run with this text; it comes back empty, so the user gets no
  // error message for their own Cancel.
  return failed == "Stopped." ? QString() : QString::fromStdString(failed);
}

// The last bracket counts: "Scan 2" on the axis "Level (dB)" becomes "Scan 2 (dB)", while a name
// with a bracket of its own stays as it is.
std::string ColumnTitle(const std::string& name, const std::string& axisName) {
  const std::size_t open = axisName.rfind('(');
  if (open == std::string::npos || name.find('(') != std::string::npos) return name;
  return name + " " + axisName.substr(open);
}

namespace {

void Fail(QWidget* parent, const std::string& title, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(title), text, QMessageBox::Ok,
                  parent);
  box.setObjectName("swift-message");
  box.exec();
}

}  // namespace

void AddPlotButtons(QDialogButtonBox* buttons, QCustomPlot* plot, const std::string& title,
                    const std::string& xName,
                    const std::function<std::vector<tk::CsvCurve>()>& curves) {
  QWidget* dialog = buttons->window();
  QPushButton* copy = buttons->addButton("&Copy Plot", QDialogButtonBox::ActionRole);
  QPushButton* picture = buttons->addButton("Export &Plot\u2026", QDialogButtonBox::ActionRole);
  QPushButton* data = buttons->addButton("Export &Data\u2026", QDialogButtonBox::ActionRole);
  copy->setObjectName("copy-plot");
  picture->setObjectName("export-plot");
  data->setObjectName("export-data");
  // Otherwise Enter would press whichever of these has the focus instead of the dialog's default
  // button.
  for (QPushButton* b : {copy, picture, data}) b->setAutoDefault(false);
  QObject::connect(copy, &QPushButton::clicked, plot, [plot] { CopyPlotPicture(plot); });
  QObject::connect(picture, &QPushButton::clicked, plot, [plot, dialog, title] {
    Guarded([&] {
      const std::string path = tk::SavePathPopup(title, "*.png", "*.svg;*.pdf", "plot.png");
      if (path.empty()) return;
      int width = plot->width(), height = plot->height();
      if (!tk::PictureSizePopup(title, &width, &height)) return;
      const QString failed = SavePlotPicture(plot, QString::fromStdString(path), width, height);
      if (!failed.isEmpty()) Fail(dialog, title, failed);
    });
  });
  // The handler keeps its own copy of `curves` and calls it at the click, after a path was chosen,
  // so cancelling gathers no data.
  QObject::connect(data, &QPushButton::clicked, plot, [dialog, title, xName, curves] {
    Guarded([&] {
      const std::string path = tk::SavePathPopup(title, "*.csv", "", "plot.csv");
      if (path.empty()) return;
      const QString failed =
          WriteCsvShowingProgress(dialog, QString::fromStdString(title), path, xName, curves());
      if (!failed.isEmpty()) Fail(dialog, title, failed);
    });
  });
  // Ctrl+C with the focus on the plot copies it, as in the main window.
  struct CopyKey : QObject {
    QCustomPlot* plot;
    CopyKey(QCustomPlot* p) : QObject(p), plot(p) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(e)->matches(QKeySequence::Copy))
        return false;
      CopyPlotPicture(plot);
      return true;
    }
  };
  plot->setFocusPolicy(Qt::StrongFocus);
  // The plot is the filter's parent and deletes it.
  plot->installEventFilter(new CopyKey(plot));
}

}  // namespace qtview
