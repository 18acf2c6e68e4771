#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A fresh working folder for one test, with an empty data/ in it unless told
// otherwise; the previous working folder comes back afterwards.
struct WorkFolder
{
    enum Data { with_data, without_data };

    QTemporaryDir dir;
    QString previous = QDir::currentPath();

    explicit WorkFolder(Data data = with_data)
    {
        if (data == with_data)
            QDir(dir.path()).mkdir(QStringLiteral("data"));
        QDir::setCurrent(dir.path());
    }
    ~WorkFolder() { QDir::setCurrent(previous); }
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    [[nodiscard]] QString path(const QString &name) const { return dir.filePath(name); }
};
