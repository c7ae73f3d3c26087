// zelvane-edit: a small host of the criterion editor.
#include "editorhost.h"

#include <cstdio>

int main(int argc, char** argv)
{
    try {
        // File names are bytes: no conversion may change the file a name refers to.
        QByteArrayList args;
        for (int i = 1; i < argc; ++i)
            args << QByteArray(argv[i]);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return zelvane_edit::runEditor(args, out, err);
    } catch (...) {
        std::fputs("zelvane-edit: an unexpected failure\n", stderr);
        return hostfile::Failed;
    }
}
