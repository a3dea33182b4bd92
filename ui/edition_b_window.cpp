#include "ui/edition_b_window.h"

#include "app/udp_data_handler.h"

TForm5::TForm5(QWidget* parent) : QMainWindow(parent) {
    kv::startUdpListenerIfRequested();
    setObjectName("TForm5");
}
