#include "sim/prompt.h"

#include <QMetaObject>
#include <cstdlib>
#include <iostream>

#ifdef _WIN32
#include <thread>
#else
#include <unistd.h>
#include <QSocketNotifier>
#endif
#if WYREL_SIM_EDITLINE
#include <editline/readline.h>
#endif

namespace wyrel::sim {

#if WYREL_SIM_EDITLINE
namespace {
// The line editor's callback interface is a C one without a context pointer; a program has one
// terminal, hence one prompt reading it.
Prompt* editingPrompt = nullptr;
std::function<void(const std::string&)> editedLine;
std::function<void()> editingEnded;
// The editor keeps an accepted line in its buffer until the next key: that line is not a
// half-typed one to show again.
bool lineAccepted = false;

void OnEditedLine(char* text) {
  if (!text) {
    rl_callback_handler_remove();
    std::cout << "\n" << std::flush;
    QMetaObject::invokeMethod(
        editingPrompt,
        [] {
          if (editingEnded) editingEnded();
        },
        Qt::QueuedConnection);
    return;
  }
  const std::string line = text;
  std::free(text);
  lineAccepted = true;
  if (!line.empty()) add_history(line.c_str());
  // Handled once the editor is done with the line: what the line makes the world print must
  // not land in the middle of the editor's own bookkeeping.
  QMetaObject::invokeMethod(
      editingPrompt,
      [line] {
        if (editedLine) editedLine(line);
      },
      Qt::QueuedConnection);
}
}  // namespace
#endif

class Prompt::Reader {
 public:
  Reader(Prompt& prompt, std::function<void(const std::string&)> line, std::function<void()> ended)
      : prompt_(prompt), line_(std::move(line)), ended_(std::move(ended)) {}

  void start() {
#ifdef _WIN32
    // Windows cannot wait for its console in an event loop; a thread reads it and hands each
    // line to the loop. It is left blocked in its read when the program ends.
    std::thread([this] {
      std::string text;
      while (std::getline(std::cin, text)) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        QMetaObject::invokeMethod(
            &prompt_, [this, text] { line_(text); }, Qt::QueuedConnection);
      }
      QMetaObject::invokeMethod(
          &prompt_, [this] { ended_(); }, Qt::QueuedConnection);
    }).detach();
#else
    notifier_ = std::make_unique<QSocketNotifier>(0, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, &prompt_, [this] { read(); });
#if WYREL_SIM_EDITLINE
    if (prompt_.editing_) {
      editingPrompt = &prompt_;
      editedLine = line_;
      editingEnded = [this] {
        notifier_->setEnabled(false);
        ended_();
      };
      stifle_history(500);
      rl_callback_handler_install(prompt_.prompt_.c_str(), OnEditedLine);
    }
#endif
#endif
  }

  ~Reader() {
#if WYREL_SIM_EDITLINE
    if (editingPrompt == &prompt_) {
      rl_callback_handler_remove();
      editingPrompt = nullptr;
      editedLine = nullptr;
      editingEnded = nullptr;
    }
#endif
  }

#ifndef _WIN32
  void read() {
#if WYREL_SIM_EDITLINE
    if (prompt_.editing_) {
      // A key that sends several bytes (an arrow) is read whole, or the editor takes its first
      // byte for a key of its own.
      int waiting = 1;
      while (waiting > 0 && editingPrompt) {
        lineAccepted = false;
        rl_callback_read_char();
        if (::ioctl(0, FIONREAD, &waiting) != 0) waiting = 0;
      }
      return;
    }
#endif
    char buffer[4096];
    const auto n = ::read(0, buffer, sizeof buffer);
    if (n <= 0) {
      notifier_->setEnabled(false);
      if (!pending_.empty()) line_(pending_);
      pending_.clear();
      ended_();
      return;
    }
    pending_.append(buffer, static_cast<std::size_t>(n));
    std::size_t from = 0;
    for (auto lf = pending_.find('\n'); lf != std::string::npos; lf = pending_.find('\n', from)) {
      std::string text = pending_.substr(from, lf - from);
      if (!text.empty() && text.back() == '\r') text.pop_back();
      from = lf + 1;
      line_(text);
    }
    pending_.erase(0, from);
  }
#endif

 private:
  Prompt& prompt_;
  std::function<void(const std::string&)> line_;
  std::function<void()> ended_;
#ifndef _WIN32
  std::unique_ptr<QSocketNotifier> notifier_;
  std::string pending_;
#endif
};

Prompt::Prompt(std::string prompt) : prompt_(std::move(prompt)) {
#if WYREL_SIM_EDITLINE
  editing_ = ::isatty(0) && ::isatty(1);
#endif
}

Prompt::~Prompt() {
  stop();
}

void Prompt::start(std::function<void(const std::string&)> line, std::function<void()> ended) {
  reader_ = std::make_unique<Reader>(*this, std::move(line), std::move(ended));
  reader_->start();
}

void Prompt::stop() {
  reader_.reset();
}

void Prompt::print(const std::string& text) {
#if WYREL_SIM_EDITLINE
  if (editing_ && editingPrompt == this) {
    // The half-typed line is put aside, the output written where it stood, and the line
    // shown again below it as it was: the editor starts afresh on the new line.
    const std::string typed =
        rl_line_buffer && !lineAccepted ? std::string(rl_line_buffer, rl_end) : "";
    rl_callback_handler_remove();
    std::cout << "\r\033[K" << text << "\n" << std::flush;
    rl_callback_handler_install(prompt_.c_str(), OnEditedLine);
    if (!typed.empty()) {
      rl_insert_text(typed.c_str());
      rl_redisplay();
    }
    return;
  }
#endif
  std::cout << text << "\n" << std::flush;
}

}  // namespace wyrel::sim
