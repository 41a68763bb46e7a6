// The modal popups as Qt dialogs.
#include <qcustomplot.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <vector>

#include "ui/qt/plot_export.h"
#include "ui/qt/qt_view.h"
#include "ui/qt/sampled_curve.h"
#include "ui/toolkit/graph_control.h"
#include "ui/toolkit/popups.h"

namespace qtview {

namespace {

// The request's default name: "*.swf" is a pattern; "name.swf" a proposed file
// whose extension gives the pattern.
struct DefaultName {
  QString pattern;   // e.g. "*.swf"; empty for none
  QString fileName;  // the proposed name, if it was one
  QString suffix;    // "swf"
};

// "*.swf" stays the pattern and gives the suffix "swf"; "run.swf" becomes the proposed file with
// the pattern "*.swf"; "run" gives the pattern "*" and no suffix. "*.*" is kept as a pattern, but
// its "*" is no usable suffix and is dropped.
DefaultName ParseDefaultName(const std::string& text) {
  DefaultName d;
  const QString name = QString::fromStdString(text);
  if (name.isEmpty()) return d;
  if (!name.contains('*') && !name.contains('?')) d.fileName = name;
  const QString suffix = QFileInfo(name).suffix();
  if (!suffix.isEmpty() && !suffix.contains('*')) d.suffix = suffix;
  d.pattern = d.fileName.isEmpty() ? name : (d.suffix.isEmpty() ? "*" : "*." + d.suffix);
  return d;
}

// The settings key of the folder last used for a kind of file: one per
// extension (".swf" waveforms, ".dat" data, ".txt" notch lists, ".pks" peak
// lists, ".ini" calibrations), one for directories.
QString FolderKey(const QString& kind) {
  // Lower case makes "SWF" and "swf" share the entry "folders/swf"; a request without a suffix
  // uses "folders/other".
  return "folders/" + (kind.isEmpty() ? QString("other") : kind.toLower());
}

}  // namespace

// The folder a file dialog opens in: the request's own, else the one last used for this kind of
// file, else the current directory. Never the folder of another kind: QFileDialog given no folder
// would open where any dialog of the run was last.
QString QtView::StartFolder(const std::string& requested, const QString& key) const {
  if (!requested.empty()) return QString::fromStdString(requested);
  const QString remembered = Settings().value(key).toString();
  return remembered.isEmpty() ? QDir::currentPath() : remembered;
}

// One modal QFileDialog serves loading and saving. The default name's suffix picks the remembered
// folder and, with a restricted extension, completes a bare name. `path` may be null; on cancel it
// is emptied and the remembered folder stays as it was.
int QtView::FileSelect(const tk::FileSelectRequest& request, std::string* path) {
  const DefaultName proposed = ParseDefaultName(request.defaultSpec);
  const QString key = FolderKey(proposed.suffix);
  const QString folder = StartFolder(request.defaultDirectory, key);
  QFileDialog dialog(DialogParent(), QString::fromStdString(request.title), folder);
  QStringList filters;
  // The dialog starts with the first filter, so the default pattern leads. "*.png" with the list
  // "*.svg; *.png" gives *.png, *.svg and all files: entries are trimmed and repeats dropped.
  if (!proposed.pattern.isEmpty()) filters << proposed.pattern;
  if (!request.restrictExtension) {
    for (const QString& type :
         QString::fromStdString(request.typeList).split(';', Qt::SkipEmptyParts))
      if (!filters.contains(type.trimmed())) filters << type.trimmed();
    filters << "All files (*)";
  }
  dialog.setNameFilters(filters);
  if (request.button == tk::FileButton::Save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Load alone insists on a file that exists; another opening button also accepts a name not yet
    // on disk, which the return value then reports as new.
    dialog.setFileMode(request.button == tk::FileButton::Load ? QFileDialog::ExistingFile
                                                              : QFileDialog::AnyFile);
  }
  // With the extension restricted to "swf", a typed "run" comes back as "run.swf". Otherwise
  // nothing is appended, since the user may have meant another of the types on offer.
  if (request.restrictExtension && !proposed.suffix.isEmpty())
    dialog.setDefaultSuffix(proposed.suffix);
  if (!request.suggestedName.empty())
    dialog.selectFile(QString::fromStdString(request.suggestedName));
  else if (!proposed.fileName.isEmpty())
    dialog.selectFile(proposed.fileName);
  if (request.restrictDirectory) {
    // Read from the dialog after selectFile, as a name with a path can change the folder. Entering
    // any other folder sends the dialog back here; the comparison keeps the return itself from
    // setting it once more.
    const QString home = dialog.directory().absolutePath();
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog,
                     [&dialog, home](const QString& dir) {
                       if (dir != home) dialog.setDirectory(home);
                     });
  }
  PlaceOverMain(&dialog);
  if (!dialog.exec() || dialog.selectedFiles().isEmpty()) {
    if (path) path->clear();
    return tk::VAL_NO_FILE_SELECTED;
  }
  const QString chosen = dialog.selectedFiles().front();
  // Filed under the request's suffix, not that of the file chosen: picking a .dat file in a
  // "*.swf" request still updates "folders/swf".
  Settings().setValue(key, QFileInfo(chosen).absolutePath());
  if (path) *path = chosen.toStdString();
  return QFileInfo::exists(chosen) ? tk::VAL_EXISTING_FILE_SELECTED : tk::VAL_NEW_FILE_SELECTED;
}

// Works like FileSelect, but all directory requests share one key, and the chosen directory itself
// is remembered, not its parent. A cancel gives 0, empties `path` if there is one and leaves the
// setting alone.
int QtView::DirSelect(const tk::DirSelectRequest& request, std::string* path) {
  const QString key = FolderKey("directory");
  const QString folder = StartFolder(request.defaultDirectory, key);
  QFileDialog dialog(DialogParent(), QString::fromStdString(request.title), folder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  PlaceOverMain(&dialog);
  const bool chosen = dialog.exec() && !dialog.selectedFiles().isEmpty();
  const QString dir = chosen ? dialog.selectedFiles().front() : QString();
  if (!dir.isEmpty()) Settings().setValue(key, dir);
  if (path) *path = dir.toStdString();
  return dir.isEmpty() ? 0 : tk::VAL_DIRECTORY_SELECTED;
}

void QtView::Message(const std::string& title, const std::string& text, tk::MessageKind kind) {
  const QMessageBox::Icon icon = kind == tk::MessageKind::Error     ? QMessageBox::Critical
                                 : kind == tk::MessageKind::Warning ? QMessageBox::Warning
                                                                    : QMessageBox::Information;
  QMessageBox box(icon, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Ok, DialogParent());
  box.setObjectName("swift-message");
  PlaceOverMain(&box);
  box.exec();
}

bool QtView::Confirm(const std::string& title, const std::string& text, const std::string& yes) {
  QMessageBox box(QMessageBox::Question, QString::fromStdString(title),
                  QString::fromStdString(text), QMessageBox::Cancel, DialogParent());
  box.setObjectName("swift-question");
  QPushButton* accept = box.addButton(QString::fromStdString(yes), QMessageBox::DestructiveRole);
  // Enter and Escape both end in Cancel, so agreeing takes a deliberate press of the other button.
  box.setDefaultButton(QMessageBox::Cancel);
  box.setEscapeButton(QMessageBox::Cancel);
  PlaceOverMain(&box);
  box.exec();
  // The button is compared because exec's return value is not meaningful for a button added with a
  // text of its own.
  return box.clickedButton() == accept;
}

// The answers left to right in the order given, each with its mnemonic; the last (Cancel) is the
// default and the one Escape and the close box give.
int QtView::Ask(const std::string& title, const std::string& text,
                const std::vector<std::string>& answers) {
  QMessageBox box(QMessageBox::Question, QString::fromStdString(title),
                  QString::fromStdString(text), QMessageBox::NoButton, DialogParent());
  box.setObjectName("swift-question");
  std::vector<QPushButton*> buttons;
  // The first answer takes the accept role even when it is also the last, as with a single answer;
  // those between first and last get the destructive role.
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const bool last = i + 1 == answers.size();
    const QMessageBox::ButtonRole role = i == 0 ? QMessageBox::AcceptRole
                                         : last ? QMessageBox::RejectRole
                                                : QMessageBox::DestructiveRole;
    buttons.push_back(box.addButton(QString::fromStdString(answers[i]), role));
  }
  // With no answers there is no last button to make the default, so 0 is returned without showing
  // the box.
  if (buttons.empty()) return 0;
  box.setDefaultButton(buttons.back());
  box.setEscapeButton(buttons.back());
  PlaceOverMain(&box);
  box.exec();
  const auto it = std::find(buttons.begin(), buttons.end(), box.clickedButton());
  // Should the box close without one of these buttons, the last answer counts: index 2 of three.
  return it == buttons.end() ? static_cast<int>(buttons.size()) - 1
                             : static_cast<int>(it - buttons.begin());
}

// Values against their index (xGraph: the index runs up the y axis). The data
// is borrowed for the call; the dialog is modal, so it ends before the call does.
void QtView::GraphPopup(const std::string& title, std::span<const double> values, bool xGraph) {
  TitledGraphPopup(title, values, xGraph, "Sample", "Value", nullptr);
}

// Builds the plot, lends it the samples through a SampledCurve and runs the dialog modally. Range
// and layout signals call Resample, so the graph holds points for the view at hand. The handlers
// borrow locals and arguments by reference, so exec must stay inside this call.
void QtView::TitledGraphPopup(const std::string& title, std::span<const double> values, bool xGraph,
                              const std::string& indexName, const std::string& valueName,
                              const std::shared_ptr<const tk::MinMaxPyramid>& pyramid) {
  QDialog dialog(DialogParent());
  dialog.setWindowTitle(QString::fromStdString(title));
  auto* layout = new QVBoxLayout(&dialog);
  auto* plot = new QCustomPlot(&dialog);
  plot->setObjectName("graph-popup");
  LabelAxisEnds(plot);
  layout->addWidget(plot, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  // Exports the full `values`, not the points sampled for the screen.
  AddPlotButtons(buttons, plot, title, indexName, [&] {
    return std::vector<tk::CsvCurve>{{valueName, nullptr, values, nullptr}};
  });

  SampledCurve curve;
  SetCurveData(&curve, {}, values, pyramid);
  curve.graph = AddLine(plot, QColor(0, 0, 255), xGraph);
  // Asked of the graph and not of the plot, since xGraph swaps the two: the labels and ranges
  // below then fit either direction.
  QCPAxis* keys = curve.graph->keyAxis();
  QCPAxis* vals = curve.graph->valueAxis();
  keys->setLabel(QString::fromStdString(indexName));
  vals->setLabel(QString::fromStdString(valueName));
  const CurveBounds b = BoundsOf(curve);
  // A range needs some width. An upper index of 0, as from a single sample, still gives 0 to 1,
  // and a constant value of 5 gives 5 to 6 on the next line.
  keys->setRange(0, std::max(1.0, b.xHi));
  vals->setRange(b.yLo, b.yHi > b.yLo ? b.yHi : b.yLo + 1.0);
  // Drag and wheel zoom the popup; every new range or size is sampled afresh.
  plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  // Connected after the ranges are set, so the setup does not sample; the call after the resize
  // does it once the plot is ready.
  QObject::connect(keys, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), plot,
                   [&curve] { Resample(curve); });
  QObject::connect(plot, &QCustomPlot::afterLayout, plot, [&curve] { Resample(curve); });
  dialog.resize(900, 560);
  Resample(curve);
  PlaceOverMain(&dialog);
  dialog.exec();
}

// Several curves over one x axis (kHz, or m/z falling with frequency) with a
// legend, and the text lines listed under the graph. Borrowed like the single
// graph's data, and sampled the same way whatever the number of points.
void QtView::MultiGraphPopup(const std::string& title, const tk::GraphPopupContent& content) {
  // Each curve gets a SampledCurve over the shared axis, and the bounds of all of them together
  // set the view. The spans and the top axis follow, and then the handlers that refresh everything
  // when the range or layout changes. As with the single graph, these refer to locals and need the
  // modal exec.
  QDialog dialog(DialogParent());
  dialog.setWindowTitle(QString::fromStdString(title));
  auto* layout = new QVBoxLayout(&dialog);
  auto* plot = new QCustomPlot(&dialog);
  plot->setObjectName("multi-graph-popup");
  LabelAxisEnds(plot);
  auto* lines = new QListWidget(&dialog);
  lines->setObjectName("multi-graph-lines");
  for (const std::string& line : content.lines) lines->addItem(QString::fromStdString(line));
  if (content.linesBeside) {
    auto* row = new QHBoxLayout;
    row->addWidget(plot, 3);
    row->addWidget(lines, 2);
    layout->addLayout(row, 1);
  } else {
    layout->addWidget(plot, 1);
    // Room for every line and one spare row: three lines of 18 pixels with a frame of 1 give 18 *
    // 4 + 2 = 74. The rest of the height goes to the plot.
    lines->setMaximumHeight(lines->sizeHintForRow(0) *
                                (static_cast<int>(content.lines.size()) + 1) +
                            2 * lines->frameWidth());
    layout->addWidget(lines);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  AddPlotButtons(buttons, plot, title, content.xName, [&] {
    std::vector<tk::CsvCurve> data;
    // The same test as for drawing below, so the file holds the curves that are shown.
    for (const tk::GraphPopupCurve& c : content.curves)
      if (c.Values().size() == content.Points() && !c.Values().empty())
        data.push_back({ColumnTitle(c.name, content.yName), content.Axis(), c.Values(), nullptr});
    return data;
  });

  std::vector<std::unique_ptr<SampledCurve>> curves;
  CurveBounds all;
  for (const tk::GraphPopupCurve& c : content.curves) {
    const std::span<const double> y = c.Values();
    // A curve whose length differs from the shared axis has no x for each y and is left out, as is
    // an empty one.
    if (y.size() != content.Points() || y.empty()) continue;
    auto curve = std::make_unique<SampledCurve>();
    SetCurveData(curve.get(), {}, y, c.pyramid);
    // Set before BoundsOf and Resample read the curve, as SetCurveData was given no x values.
    curve->x = content.Axis();
    curve->graph = AddLine(plot, QColor(c.color.r, c.color.g, c.color.b));
    curve->graph->setName(QString::fromStdString(c.name));
    const CurveBounds b = BoundsOf(*curve);
    // The first curve's bounds are taken as they are; merging them with the initial `all` could
    // stretch the view to values no curve has.
    all = curves.empty() ? b
                         : CurveBounds{std::min(all.xLo, b.xLo), std::max(all.xHi, b.xHi),
                                       std::min(all.yLo, b.yLo), std::max(all.yHi, b.yHi)};
    curves.push_back(std::move(curve));
  }
  plot->xAxis->setLabel(QString::fromStdString(content.xName));
  plot->yAxis->setLabel(QString::fromStdString(content.yName));
  plot->xAxis->setRange(all.xLo, all.xHi > all.xLo ? all.xHi : all.xLo + 1.0);
  // The content's own y limits win if they span anything; equal or reversed ones mean fitting the
  // axis to the curves.
  if (content.yMin < content.yMax)
    plot->yAxis->setRange(content.yMin, content.yMax);
  else
    plot->yAxis->setRange(all.yLo, all.yHi > all.yLo ? all.yHi : all.yLo + 1.0);
  plot->legend->setVisible(!curves.empty());
  // The shaded spans, under the curves and from the axis rect's bottom to its top.
  for (const tk::GraphPopupSpan& span : content.spans) {
    auto* rect = new QCPItemRect(plot);
    // The "grid" layer is drawn before the one holding the curves, so the shading stays behind
    // them.
    rect->setLayer("grid");
    rect->setClipToAxisRect(true);
    // Only y is a ratio of the axis rect, 0 at its top and 1 at its bottom. x stays in axis units,
    // so a span moves with the data when the user drags or zooms but keeps its full height.
    rect->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
    rect->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
    // Ends may come in either order: lo 12 and hi 8 shade from 8 to 12.
    rect->topLeft->setCoords(std::min(span.lo, span.hi), 0.0);
    rect->bottomRight->setCoords(std::max(span.lo, span.hi), 1.0);
    rect->setPen(Qt::NoPen);
    rect->setBrush(QColor(span.color.r, span.color.g, span.color.b, 60));
  }
  // The top axis: the bottom axis's range, ticked at round values of topOf.
  QSharedPointer<QCPAxisTickerText> topTicker;
  if (content.topOf) {
    topTicker.reset(new QCPAxisTickerText);
    plot->xAxis2->setVisible(true);
    plot->xAxis2->setTicker(topTicker);
    plot->xAxis2->setLabel(QString::fromStdString(content.topName));
    plot->xAxis2->setRange(plot->xAxis->range());
  }
  // Does nothing without a top axis. Otherwise the old ticks are cleared first, or those of
  // earlier ranges would pile up with every drag.
  const auto retickTop = [&] {
    if (!topTicker) return;
    const QCPRange r = plot->xAxis->range();
    plot->xAxis2->setRange(r);
    topTicker->clear();
    // A tick stands at the bottom axis's coordinate t.x but shows t.value, so the two axes can
    // share one range though their numbers differ.
    for (const tk::TopTick& t : tk::TopAxisTicks(content.topOf, r.lower, r.upper, 6))
      topTicker->addTick(t.x, QString::number(t.value, 'g', 8));
  };
  const auto resampleAll = [&curves, &retickTop] {
    retickTop();
    for (const auto& curve : curves) Resample(*curve);
  };
  plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  // Only the bottom axis is connected. retickTop sets the range of the top one, which therefore
  // does not call back into this handler.
  QObject::connect(plot->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), plot,
                   resampleAll);
  QObject::connect(plot, &QCustomPlot::afterLayout, plot, resampleAll);
  dialog.resize(content.linesBeside ? 1400 : 900, 680);
  resampleAll();
  PlaceOverMain(&dialog);
  dialog.exec();
}

bool QtView::PictureSize(const std::string& title, int* width, int* height) {
  return AskPictureSize(DialogParent(), QString::fromStdString(title), width, height);
}

}  // namespace qtview
