#pragma once

#include <QString>

#include <exception>

namespace zem {

// The one exception type of the program: it carries a message meant for the user.
class ZemError : public std::exception
{
public:
    explicit ZemError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

    const QString &message() const noexcept { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

} // namespace zem
