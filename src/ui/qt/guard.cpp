#include "ui/qt/guard.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <new>

namespace qtview {

namespace {

// Window-modal but not blocking: the loop that raised it goes on, and a test
// driving the window is never stuck behind a dialog nobody closes.
// The box itself needs memory: when even that is not to be had (the failure being reported may
// be just that), the line on stderr is all, and the window goes on.
void Report(const char* what) noexcept {
  std::fprintf(stderr, "swift-designer: %s\n", what);
  try {
    auto* box = new QMessageBox(QMessageBox::Critical, "Error", QString::fromUtf8(what),
                                QMessageBox::Ok, QApplication::activeWindow());
    box->setObjectName("swift-error");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  } catch (...) {
  }
}

}  // namespace

bool Guarded(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const std::bad_alloc&) {
    Report("There is not enough memory to finish this command.");
  } catch (const std::exception& e) {
    Report(e.what());
  } catch (...) {
    Report("unknown failure");
  }
  return false;
}

}  // namespace qtview
