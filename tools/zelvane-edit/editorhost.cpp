#include "editorhost.h"

#include "criterionfile.h"

#include <com/error.h>
#include <zelvane_ui/zelvane_ui.h>

#include <QFileInfo>

namespace zelvane_edit {

namespace {

QString text(std::u16string_view s) { return QString::fromUtf16(s.data(), s.size()); }

QString describeFailure(const com::Error& e)
{
    QString description = e.description().empty() ? text(com::describe(e.code())) : text(e.description());
    return QString("%1 (0x%2)").arg(description).arg(static_cast<quint32>(e.code()), 8, 16, QChar('0'));
}

const char* const kUsage =
    "usage: zelvane-edit [FILE]\n"
    "Opens the criterion editor on the criterion stored in FILE (a new criterion when FILE is\n"
    "absent or does not exist yet). OK writes the criterion back to FILE and prints its\n"
    "description (exit status 0); Cancel changes nothing (exit status 1). A damaged FILE is\n"
    "reported with the place of the fault (exit status 2).\n";

} // namespace

int runEditor(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString path;
    for (const QString& a : args) {
        if (a == "-h" || a == "--help") {
            out << kUsage;
            return Confirmed;
        }
        if (a == "--no-preview")
            continue; // accepted for scripts written for editors with a preview; nothing to turn off
        if (a.startsWith('-') || !path.isEmpty()) {
            err << kUsage;
            return Usage;
        }
        path = a;
    }

    HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    struct Uninit
    {
        bool on;
        ~Uninit()
        {
            if (on)
                CoUninitialize();
        }
    } uninit{SUCCEEDED(init)};

    try {
        com::Ptr<ICriterion> criterion;
        const bool existing = !path.isEmpty() && QFileInfo::exists(path);
        if (existing)
            criterion = readCriterionFile(path);

        CLSID clsid{};
        com::check(CLSIDFromProgID(u"ZelvaneUI.CriterionEditor", &clsid));
        com::Ptr<_CriterionEditor> editor;
        com::check(com::createInstance(clsid, editor));

        LONG result = 0;
        // In/out argument: the editor releases what it replaces.
        ICriterion* raw = criterion.detach();
        HRESULT hr = existing ? editor->EditCriterion(&raw, &result)
                              : editor->NewCriterion(&raw, &result);
        criterion = com::Ptr<ICriterion>::adopt(raw);
        com::check(hr);
        if (result != zelvane_ui::kConfirmed || !criterion) {
            err << "Cancelled; nothing was changed.\n";
            return Cancelled;
        }
        if (!path.isEmpty())
            writeCriterionFile(path, criterion.get());
        out << describeCriterion(criterion.get()) << "\n";
        return Confirmed;
    } catch (const FileError& e) {
        err << "zelvane-edit: " << e.place() << ": " << e.message() << "\n";
        return DamagedFile;
    } catch (const com::Error& e) {
        err << "zelvane-edit: " << describeFailure(e) << "\n";
        return Failed;
    } catch (const std::exception& e) {
        err << "zelvane-edit: " << e.what() << "\n";
        return Failed;
    }
}

} // namespace zelvane_edit
