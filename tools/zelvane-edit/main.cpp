// zelvane-edit: a small host of the criterion editor.
#include "editorhost.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return zelvane_edit::runEditor(args, out, err);
}
