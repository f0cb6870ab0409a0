// An application whose event handling never lets an exception end the program unreported: what
// escapes a handler is written to the error stream and the event loop ends with a failure status.
// Files are never left half-written (every write replaces its file in one step), so ending here
// loses nothing that was saved.
#pragma once

#include <QCoreApplication>
#include <exception>
#include <iostream>
#include <string>
#include <utility>

namespace wyrel::qt {

inline constexpr int kExitInternalError = 70;

template <class Base>
class GuardedApplication : public Base {
 public:
  GuardedApplication(int& argc, char** argv, std::string program)
      : Base(argc, argv), program_(std::move(program)) {}

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return Base::notify(receiver, event);
    } catch (const std::exception& e) {
      fail(e.what());
    } catch (...) {
      fail("an unknown exception");
    }
    return false;
  }

  bool failed() const { return failed_; }

 private:
  void fail(const std::string& what) {
    std::cerr << program_ << ": internal error: " << what << "; stopping\n" << std::flush;
    failed_ = true;
    Base::exit(kExitInternalError);
  }

  std::string program_;
  bool failed_ = false;
};

// Runs `body` and turns what escapes it into a report and a failure status.
template <class Body>
int RunGuarded(const std::string& program, Body&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    std::cerr << program << ": internal error: " << e.what() << '\n';
  } catch (...) {
    std::cerr << program << ": internal error: an unknown exception\n";
  }
  return kExitInternalError;
}

}  // namespace wyrel::qt
