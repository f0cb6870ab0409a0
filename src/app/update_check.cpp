#include "app/update_check.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "app/qt_text.h"
#include "bot/version.h"

namespace wyrel::app {

namespace {
constexpr qint64 kInfoBytes = 9;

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

bool IsNewer(const Version& published, const Version& own) {
  return own < published;
}

bool CheckForUpdate(const std::string& url, int timeoutMs) {
  const QUrl address(ToQ(url));
  if (!address.isValid() || address.isEmpty()) return false;

  QNetworkAccessManager manager;
  QNetworkRequest request(address);
  request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kProductName));
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setTransferTimeout(timeoutMs);

  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  QNetworkReply* reply = manager.get(request);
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
  timeout.start(timeoutMs);
  if (!reply->isFinished()) loop.exec();

  bool newer = false;
  const bool finishedWell = reply->isFinished() && reply->error() == QNetworkReply::NoError;
  if (enough || finishedWell) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray head = reply->read(kInfoBytes);
    if ((status == 0 || (status >= 200 && status < 300)) && !head.isEmpty()) {
      std::string buffer(static_cast<std::size_t>(kInfoBytes), ' ');
      buffer.replace(0, static_cast<std::size_t>(head.size()), head.constData(),
                     static_cast<std::size_t>(head.size()));
      newer =
          IsNewer(ParsePublishedVersion(buffer), {kVersionMajor, kVersionMinor, kVersionRevision});
    }
  }
  reply->abort();
  delete reply;
  return newer;
}

}  // namespace wyrel::app
