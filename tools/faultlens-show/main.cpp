// faultlens-show: shows a list of errors read from a JSON file in the error viewer, created
// through the registry, and exits with the number of the button that closed the window.
//
//     faultlens-show [--caption TEXT] [--modeless] [--ignore-for-warnings] FILE|-
//
// The file format is described in errorfile.h. Exit status: the button (1 Ignore, 2 Fix,
// Close or the close box); 2 as well, with a message and no window, when the file cannot be
// read or parsed; 3 when the viewer cannot be created or fails.
#include "errorfile.h"

#include <faultkit/faultkit.h>
#include <faultlens/faultlens.h>

#include <com/com.h>
#include <com/object.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

constexpr int kBadInput = 2;
constexpr int kFailure = 3;


com::Bstr toBstr(const QString& s)
{
    return com::Bstr(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()),
                                         static_cast<std::size_t>(s.size())));
}

// A failure of the runtime or the viewer, with its description.
QString describe(const com::Error& e)
{
    QString text = QString::fromStdU16String(e.description());
    if (text.isEmpty())
        text = QString::fromStdU16String(com::describe(e.code()));
    return QStringLiteral("%1 (0x%2)").arg(text).arg(static_cast<quint32>(e.code()), 8, 16,
                                                      QLatin1Char('0'));
}

// Receives ViewerClosed.
class ClosedSink final : public com::Object<ClosedSink, __Viewer>
{
public:
    explicit ClosedSink(std::function<void()> onClosed) : m_onClosed(std::move(onClosed)) {}

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                   UINT*) override
    {
        if (result)
            VariantInit(result);
        if (id == faultlens::DISPID_ViewerClosed && m_onClosed)
            m_onClosed();
        return S_OK;
    }

private:
    std::function<void()> m_onClosed;
};

void setProperty(ErrorItem* item, const QString& name, const QVariant& value)
{
    using faultlens_show::isTextProperty;
    if (isTextProperty(name)) {
        const com::Bstr text = toBstr(value.toString());
        HRESULT (ErrorItem::*put)(BSTR) = nullptr;
        if (name == QLatin1String("Message"))
            put = &ErrorItem::put_Message;
        else if (name == QLatin1String("HelpFile"))
            put = &ErrorItem::put_HelpFile;
        else if (name == QLatin1String("Source"))
            put = &ErrorItem::put_Source;
        else if (name == QLatin1String("Tag"))
            put = &ErrorItem::put_Tag;
        else if (name == QLatin1String("AppliesTo"))
            put = &ErrorItem::put_AppliesTo;
        else if (name == QLatin1String("AdditionalInformation"))
            put = &ErrorItem::put_AdditionalInformation;
        else if (name == QLatin1String("AppliesToDetail"))
            put = &ErrorItem::put_AppliesToDetail;
        if (put)
            com::check((item->*put)(text.get()));
        return;
    }
    const LONG number = value.value<qint32>();
    if (name == QLatin1String("Severity"))
        com::check(item->put_Severity(number));
    else if (name == QLatin1String("ErrorCode"))
        com::check(item->put_ErrorCode(number));
    else if (name == QLatin1String("AdditionalCode"))
        com::check(item->put_AdditionalCode(number));
    else if (name == QLatin1String("HelpContext"))
        com::check(item->put_HelpContext(number));
}

com::Ptr<ErrorItems> makeErrors(const std::vector<faultlens_show::ErrorRecord>& records)
{
    com::Ptr<ErrorItems> errors;
    com::check(com::createInstance(CLSID_ErrorItems, errors));
    for (const auto& record : records) {
        com::Ptr<ErrorItem> item;
        com::check(CoCreateInstance(CLSID_ErrorItem, nullptr, CLSCTX_INPROC_SERVER,
                                    ErrorItem::iid, item.putVoid()));
        for (const auto& [name, value] : record.properties)
            setProperty(item.get(), name, value);
        com::check(errors->Add(item.get()));
    }
    return errors;
}

int run(QApplication& app, const QCommandLineParser& options,
        const std::vector<faultlens_show::ErrorRecord>& records)
{
    com::Ptr<ErrorItems> errors = makeErrors(records);

    CLSID clsid{};
    com::check(CLSIDFromProgID(u"Faultlens.Viewer", &clsid));
    com::Ptr<_Viewer> viewer;
    com::check(com::createInstance(clsid, viewer));

    if (options.isSet(QStringLiteral("caption")))
        com::check(viewer->put_WindowCaption(toBstr(options.value(QStringLiteral("caption"))).get()));
    com::check(viewer->put_ShowIgnoreForWarnings(
        toVariantBool(options.isSet(QStringLiteral("ignore-for-warnings")))));

    if (!options.isSet(QStringLiteral("modeless"))) {
        LONG button = 0;
        ErrorItems* argument = errors.get();
        com::check(viewer->ShowErrors(&argument, &button));
        return button;
    }

    // Modeless: the button arrives with ViewerClosed, read from selectedButton in the handler.
    SHORT button = 0;
    bool closed = false;
    com::Ptr<ClosedSink> sink = ClosedSink::create([&] {
        viewer->get_selectedButton(&button);
        closed = true;
        app.quit();
    });
    com::Ptr<IConnectionPointContainer> container = viewer.as<IConnectionPointContainer>();
    if (!container)
        throw com::Error(E_NOINTERFACE, u"The viewer has no events.");
    com::Ptr<IConnectionPoint> point;
    com::check(container->FindConnectionPoint(__Viewer::iid, point.put()));
    DWORD cookie = 0;
    com::check(point->Advise(sink->identity(), &cookie));

    com::check(viewer->put_WindowMode(faultlens::kModeless));
    LONG result = 0;
    ErrorItems* argument = errors.get();
    com::check(viewer->ShowErrors(&argument, &result));
    if (!closed)
        app.exec();
    point->Unadvise(cookie);
    return button;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("faultlens-show"));
    // Options are read before any window system is touched: bad input never opens one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Shows the errors of a JSON file in the error viewer and exits with the "
                       "number of the button that closed it."));
    options.addHelpOption();
    options.addOption({QStringLiteral("caption"), QStringLiteral("Window caption."),
                       QStringLiteral("TEXT")});
    options.addOption({QStringLiteral("modeless"),
                       QStringLiteral("Show the window modelessly and wait for ViewerClosed.")});
    options.addOption({QStringLiteral("ignore-for-warnings"),
                       QStringLiteral("Offer Ignore when the errors are only warnings.")});
    options.addPositionalArgument(QStringLiteral("FILE"),
                                  QStringLiteral("JSON file of errors, or - for standard input."));
    QTextStream err(stderr);
    if (!options.parse(arguments)) {
        err << "faultlens-show: " << options.errorText() << '\n';
        return kBadInput;
    }
    if (options.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << options.helpText();
        return 0;
    }
    if (options.positionalArguments().size() != 1) {
        err << "faultlens-show: expected one FILE (or -)\n" << options.helpText();
        return kBadInput;
    }

    const QString path = options.positionalArguments().constFirst();
    const QString shownPath = path == QLatin1String("-") ? QStringLiteral("<stdin>") : path;
    QFile file;
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path),
                                                      file.open(QIODevice::ReadOnly));
    if (!opened) {
        err << "faultlens-show: " << shownPath << ": " << file.errorString() << '\n';
        return kBadInput;
    }
    const QByteArray content = file.readAll();
    const faultlens_show::ReadResult read = faultlens_show::parseErrors(content);
    if (!read.fault.isEmpty()) {
        err << "faultlens-show: " << shownPath << ": " << read.fault << '\n';
        return kBadInput;
    }

    QApplication app(argc, argv);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        err << "faultlens-show: the COM runtime cannot be initialized\n";
        return kFailure;
    }
    int status = kFailure;
    try {
        status = run(app, options, read.errors);
        QTextStream(stdout) << status << '\n';
    } catch (const com::Error& e) {
        err << "faultlens-show: " << describe(e) << '\n';
    }
    CoUninitialize();
    return status;
}
