/*
 * Fetches the first bytes that a server publishes, reads them as a three-part version and compares
 * it with the version built into the program. Ask sends the request for both entry points and
 * NewerIn turns what has arrived into the answer, so the waiting and the background check judge a
 * reply alike. The first waits in an event loop of its own; the second hangs its state on an
 * object owned by the caller's.
 */
#include "app/update_check.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "app/qt_text.h"
#include "bot/version.h"

namespace wyrel::app {

namespace {
constexpr qint64 kInfoBytes = 9;

// Reading stops at the first character that is no digit: " 4b" gives 4, "b4" gives 0.
long LeadingWholeNumber(const std::string& piece) {
  std::size_t i = 0;
  while (i < piece.size() && piece[i] == ' ') ++i;
  long value = 0;
  for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
    if (value > 100000000L) break;  // far beyond any version; keeps the number in range
    value = value * 10 + (piece[i] - '0');
  }
  return value;
}
}  // namespace

// "2.10.3   " gives {2, 10, 3}; "7" gives {7, 0, 0}; what follows a third dot is not read.
Version ParsePublishedVersion(const std::string& firstBytes) {
  Version v{0, 0, 0};
  std::size_t from = 0;
  for (std::size_t field = 0; field < v.size(); ++field) {
    const auto dot = firstBytes.find('.', from);
    v[field] = LeadingWholeNumber(
        firstBytes.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
  return v;
}

// The arrays compare from the left and as numbers, so 1.10.0 is newer than 1.9.5, and an equal
// version is not newer.
bool IsNewer(const Version& published, const Version& own) {
  return own < published;
}

namespace {

// The answer in the first bytes of a reply that has come as far as it will.
bool NewerIn(QNetworkReply* reply, bool enough) {
  const bool finishedWell = reply->isFinished() && reply->error() == QNetworkReply::NoError;
  // A reply still under way or ended by an error counts only when enough bytes had come before.
  if (!enough && !finishedWell) return false;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray head = reply->read(kInfoBytes);
  // The status reads as 0 when the reply carries none, as for an address that is not HTTP.
  if (!(status == 0 || (status >= 200 && status < 300)) || head.isEmpty()) return false;
  std::string buffer(static_cast<std::size_t>(kInfoBytes), ' ');
  buffer.replace(0, static_cast<std::size_t>(head.size()), head.constData(),
                 static_cast<std::size_t>(head.size()));
  return IsNewer(ParsePublishedVersion(buffer), {kVersionMajor, kVersionMinor, kVersionRevision});
}

QNetworkReply* Ask(QNetworkAccessManager& manager, const QUrl& address, int timeoutMs) {
  QNetworkRequest request(address);
  request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kProductName));
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setTransferTimeout(timeoutMs);
  return manager.get(request);
}

}  // namespace

bool CheckForUpdate(const std::string& url, int timeoutMs) {
  const QUrl address(ToQ(url));
  if (!address.isValid() || address.isEmpty()) return false;

  QNetworkAccessManager manager;
  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  QNetworkReply* reply = Ask(manager, address, timeoutMs);
  bool enough = false;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // Only the first bytes count; there is no need to wait for the rest.
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    if (reply->bytesAvailable() >= kInfoBytes) {
      enough = true;
      loop.quit();
    }
  });
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  // The request's own timeout watches for a transfer that stands still; this timer bounds the
  // whole wait, even while bytes trickle in.
  timeout.start(timeoutMs);
  if (!reply->isFinished()) loop.exec();

  const bool newer = NewerIn(reply, enough);
  reply->abort();
  delete reply;
  return newer;
}

void CheckForUpdateLater(QObject* owner, const std::string& url, int timeoutMs,
                         std::function<void(bool newer)> done) {
  const QUrl address(ToQ(url));
  if (!address.isValid() || address.isEmpty()) {
    // Even this refusal goes through the event loop, so `done` is not called before this function
    // has returned.
    QTimer::singleShot(0, owner, [done] { done(false); });
    return;
  }
  // The reply and the timer are children of the manager and the manager is the owner's, so all of
  // them end with the owner.
  auto* manager = new QNetworkAccessManager(owner);
  QNetworkReply* reply = Ask(*manager, address, timeoutMs);
  auto* timeout = new QTimer(manager);
  timeout->setSingleShot(true);
  // Told once: the first of enough bytes, the end of the reply, or the time running out.
  auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
  auto finish = [manager, reply, answer](bool enough) {
    if (!*answer) return;
    const bool newer = NewerIn(reply, enough);
    // Emptied before abort(), which emits finished and so enters this function again; the second
    // call must find nothing left to tell.
    const auto tell = std::move(*answer);
    *answer = nullptr;
    reply->abort();
    manager->deleteLater();
    tell(newer);
  };
  QObject::connect(reply, &QNetworkReply::readyRead, manager, [reply, finish] {
    if (reply->bytesAvailable() >= kInfoBytes) finish(true);
  });
  QObject::connect(reply, &QNetworkReply::finished, manager, [finish] { finish(false); });
  QObject::connect(timeout, &QTimer::timeout, manager, [finish] { finish(false); });
  timeout->start(timeoutMs);
}

}  // namespace wyrel::app
