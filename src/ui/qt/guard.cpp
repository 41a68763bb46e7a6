#include "ui/qt/guard.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <exception>

namespace qtview {

namespace {

// Window-modal but not blocking: the loop that raised it goes on, and a test
// driving the window is never stuck behind a dialog nobody closes.
void Report(const char* what) {
  std::fprintf(stderr, "swift-designer: %s\n", what);
  auto* box = new QMessageBox(QMessageBox::Critical, "Error", QString::fromUtf8(what),
                              QMessageBox::Ok, QApplication::activeWindow());
  box->setObjectName("swift-error");
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

}  // namespace

bool Guarded(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const std::exception& e) {
    Report(e.what());
  } catch (...) {
    Report("unknown failure");
  }
  return false;
}

}  // namespace qtview
