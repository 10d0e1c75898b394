#pragma once
// The instrument's serial port through QtSerialPort: the port named by the
// setting [ATS] PORT (default "/dev/ttyS0"), 9600 baud, no parity, 8 data bits,
// 1 stop bit.
#include <QSerialPort>

#include "compute/frmATScoms.h"

namespace vn::compute {

class QtAtsPort final : public AtsPort {
public:
    explicit QtAtsPort(std::string name);
    bool Open(std::string& error) override;
    void Close() override;
    bool IsOpen() const override { return port_.isOpen(); }
    bool Write(std::string_view bytes) override;
    bool Read(std::string& bytes, int waitMs) override;

    // The port the settings name.
    static std::string ConfiguredName();

private:
    bool failed() const;

    std::string name_;
    QSerialPort port_;
};

} // namespace vn::compute
