/*
 * Carries the instrument's bytes over a serial port with blocking calls that have time limits.
 * Open applies the line settings and must succeed before Write or Read can; both report failure
 * through their result, using failed() to tell a broken port from a quiet one.
 */
#include "QtAtsPort.h"

#include "core/SettingsStore.h"

namespace vn::compute {

QtAtsPort::QtAtsPort(std::string name) : name_(std::move(name)) {}

std::string QtAtsPort::ConfiguredName() {
    const std::string name = VN5::VN5GetINI("ATS", "PORT");
    return name.empty() ? "/dev/ttyS0" : name;
}

bool QtAtsPort::Open(std::string& error) {
    port_.setPortName(QString::fromStdString(name_));
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setParity(QSerialPort::NoParity);
    port_.setDataBits(QSerialPort::Data8);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (port_.open(QIODevice::ReadWrite)) return true;
    error = name_ + ": " + port_.errorString().toStdString();
    return false;
}

void QtAtsPort::Close() {
    port_.close();
}

// A timeout does not count as a failure, since QSerialPort also reports one when a wait merely
// ends without data.
bool QtAtsPort::failed() const {
    const QSerialPort::SerialPortError error = port_.error();
    return !port_.isOpen() || (error != QSerialPort::NoError && error != QSerialPort::TimeoutError);
}

// Blocks for up to one second; a timeout there returns false.
bool QtAtsPort::Write(std::string_view bytes) {
    if (!port_.isOpen()) return false;
    port_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return port_.waitForBytesWritten(1000) && !failed();
}

// True with empty bytes means nothing arrived within waitMs; false means the port is closed or in
// error.
bool QtAtsPort::Read(std::string& bytes, int waitMs) {
    bytes.clear();
    if (failed()) return false;
    // Bytes already buffered are returned without waiting. The state is checked again afterwards
    // because the port can fail during the wait.
    if (port_.bytesAvailable() == 0) port_.waitForReadyRead(waitMs);
    if (failed()) return false;
    const QByteArray data = port_.readAll();
    bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
    return true;
}

} // namespace vn::compute
