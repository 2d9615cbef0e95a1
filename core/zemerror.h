#pragma once

#include <QString>

#include <exception>

namespace zem {

// The program's exception for failures: it carries a message meant for the user.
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

// A long step the user cancelled from its progress window. Thrown by a progress report;
// whatever was under way leaves everything as it was, and nothing is shown for it.
class TaskCancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "cancelled"; }
};

} // namespace zem
