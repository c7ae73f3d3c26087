// SPDX-License-Identifier: MIT
#include "qtoptions.h"

#include "hostfile.h"

#include <array>

namespace hostfile {

namespace {

// Qt's own options of QGuiApplication and QApplication, and those of the xcb platform.
constexpr std::array kWithValue{
    "platform",    "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "style",         "stylesheet", "session",
    "display",     "geometry",           "qmljsdebugger"};
constexpr std::array kAlone{"reverse", "widgetcount", "nograb", "dograb", "sync"};

template <std::size_t N> bool among(const QByteArray& name, const std::array<const char*, N>& names)
{
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

// The option's name without its dashes and value, or empty for no option of Qt's.
QByteArray qtName(const QByteArray& arg)
{
    if (!arg.startsWith('-') || arg == "-" || arg == "--")
        return {};
    QByteArray name = arg.mid(arg.startsWith("--") ? 2 : 1);
    if (const qsizetype eq = name.indexOf('='); eq >= 0)
        name.truncate(eq);
    return among(name, kWithValue) || among(name, kAlone) ? name : QByteArray();
}

} // namespace

QByteArrayList takeQtOptions(QByteArrayList& args)
{
    QByteArrayList taken;
    QByteArrayList rest;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QByteArray& a = args[i];
        if (a == "--") {
            rest.append(args.mid(i));
            break;
        }
        const QByteArray name = qtName(a);
        if (name.isEmpty()) {
            rest << a;
            continue;
        }
        // Qt reads the one-dash spelling; a value joined with '=' it reads itself.
        const QByteArray single = '-' + a.mid(a.startsWith("--") ? 2 : 1);
        if (!among(name, kWithValue) || a.contains('=')) {
            taken << single;
        } else if (i + 1 < args.size()) {
            taken << single << args[++i];
        } else {
            rest << a;
        }
    }
    args = rest;
    return taken;
}

bool choosesPlatform(const QByteArrayList& qtOptions)
{
    for (const QByteArray& o : qtOptions)
        if (o == "-platform" || o.startsWith("-platform="))
            return true;
    return false;
}

QtArguments::QtArguments(const char* program, const QByteArrayList& qtOptions)
{
    m_storage << QByteArray(program) << qtOptions;
    for (QByteArray& s : m_storage)
        m_argv.push_back(s.data());
    m_argv.push_back(nullptr);
    m_argc = static_cast<int>(m_storage.size());
}

QString qtOptionsHelp()
{
    return translate("hostfile",
                     "Qt's options (before or among the others), for example:\n"
                     "  -platform NAME     the window system plugin (xcb, wayland, offscreen)\n"
                     "  -style NAME        the widget style (Fusion, Windows)\n"
                     "  -reverse           lay the windows out from right to left\n"
                     "  -stylesheet FILE   a style sheet for the windows\n"
                     "  -display DISPLAY   the X display (with xcb)\n"
                     "\n");
}

} // namespace hostfile
