// A key file written and read from the command line through the libraries of the
// cipher window's export and import, so that a file that one system's build writes
// can be read by the other's.
//   key_file_tool write <path>   writes the key text of one fixed setting
//   key_file_tool read <path>    prints the setting that the file holds: its rotor,
//                                positions and plugboard lines, as UTF-8
// A failure is told on standard error, with status 1.
#include "keys/key_file.h"
#include "keys/key_text.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QStringList>

#include <cstdio>

namespace {

int fail(const QString &reason)
{
    const QByteArray text = reason.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    return 1;
}

int write(const QString &path)
{
    const QString text = key_to_text(QDate(2024, 3, 4),
        { { QStringLiteral("IV"), QStringLiteral("V"), QStringLiteral("II") },
            { QStringLiteral("Q"), QStringLiteral("R"), QStringLiteral("S") }, QStringLiteral("AZ BY ŻÓ") });
    const KeyFileSave saved = write_key_file(path, text);
    return saved.ok ? 0 : fail(saved.error);
}

int read(const QString &path)
{
    const KeyFileContent content = read_key_file(path);
    if (!content.ok)
        return fail(content.error);
    const RawKey key = key_from_text(content.text);
    if (!key.rotor_order || !key.positions)
        return fail(QStringLiteral("no rotor or positions line in ") + path);
    const QChar space(u' ');
    const QByteArray setting
        = (QStringLiteral("rotors: ") + key.rotor_order->join(space) + u'\n' + QStringLiteral("positions: ")
            + key.positions->join(space) + u'\n' + QStringLiteral("plugboard: ") + key.plugboard_str + u'\n')
              .toUtf8();
    std::fwrite(setting.constData(), 1, size_t(setting.size()), stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == u"write")
        return write(arguments.at(2));
    if (arguments.size() == 3 && arguments.at(1) == u"read")
        return read(arguments.at(2));
    return fail(QStringLiteral("usage: key_file_tool write|read <path>"));
}
