// The Qt platform's tests again, on the epoll event loop the headless program runs.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "qt/epoll_dispatcher.h"

int main(int argc, char** argv) {
  QCoreApplication::setEventDispatcher(new wyrel::qt::EpollDispatcher);
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
