// SPDX-License-Identifier: MIT
#include <ui/systemcolors.h>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace ui {

namespace {

struct Mapping
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Index -> palette entry; the gaps (25, beyond 30) have no colour.
bool mappingOf(int index, Mapping& m)
{
    using P = QPalette;
    switch (index) {
    // clang-format off
    case ColorScrollBar: m = {P::Active, P::Window}; return true;
    case ColorDesktop: m = {P::Active, P::Dark}; return true;
    case ColorActiveCaption: m = {P::Active, P::Highlight}; return true;
    case ColorInactiveCaption: m = {P::Active, P::Mid}; return true;
    case ColorMenu: m = {P::Active, P::Window}; return true;
    case ColorWindow: m = {P::Active, P::Base}; return true;
    case ColorWindowFrame: m = {P::Active, P::Shadow}; return true;
    case ColorMenuText: m = {P::Active, P::WindowText}; return true;
    case ColorWindowText: m = {P::Active, P::Text}; return true;
    case ColorCaptionText: m = {P::Active, P::HighlightedText}; return true;
    case ColorActiveBorder: m = {P::Active, P::Window}; return true;
    case ColorInactiveBorder: m = {P::Active, P::Window}; return true;
    case ColorAppWorkspace: m = {P::Active, P::Mid}; return true;
    case ColorHighlight: m = {P::Active, P::Highlight}; return true;
    case ColorHighlightText: m = {P::Active, P::HighlightedText}; return true;
    case ColorButtonFace: m = {P::Active, P::Button}; return true;
    case ColorButtonShadow: m = {P::Active, P::Dark}; return true;
    // The one entry taken from the Disabled group; the others use Active, so they do not change
    // with the window's activation.
    case ColorGrayText: m = {P::Disabled, P::Text}; return true;
    case ColorButtonText: m = {P::Active, P::ButtonText}; return true;
    case ColorInactiveCaptionText: m = {P::Active, P::WindowText}; return true;
    case ColorButtonHighlight: m = {P::Active, P::Light}; return true;
    case Color3DDarkShadow: m = {P::Active, P::Shadow}; return true;
    case Color3DLight: m = {P::Active, P::Midlight}; return true;
    case ColorInfoText: m = {P::Active, P::ToolTipText}; return true;
    case ColorInfoBackground: m = {P::Active, P::ToolTipBase}; return true;
    case ColorHotLight: m = {P::Active, P::Link}; return true;
    case ColorGradientActiveCaption: m = {P::Active, P::Highlight}; return true;
    case ColorGradientInactiveCaption: m = {P::Active, P::Mid}; return true;
    case ColorMenuHighlight: m = {P::Active, P::Highlight}; return true;
    case ColorMenuBar: m = {P::Active, P::Window}; return true;
    // m is left unset here, so callers must test the result before reading it.
    default: return false;
        // clang-format on
    }
}

QPalette applicationPalette()
{
    // A program without a QGuiApplication gets a default palette.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette()
                                                                        : QPalette();
}

constexpr const char* followerName = "ui_systemColorFollower";
constexpr QPalette::ColorGroup allGroups[] = {QPalette::Active, QPalette::Inactive,
                                              QPalette::Disabled};

// Re-applies a widget's system colours whenever its palette or the application's changes.
class Follower : public QObject
{
public:
    // Being a child of the widget, the follower is deleted with it and needs no other owner.
    explicit Follower(QWidget* widget) : QObject(widget), m_widget(widget)
    {
        setObjectName(QLatin1String(followerName));
        widget->installEventFilter(this);
    }

    // Palette role to system colour index. Keeping the index, not the colour, is what lets apply()
    // pick up a new application palette.
    std::map<QPalette::ColorRole, int> roles;
    bool readableDisabledText = false;

    void apply()
    {
        // setPalette() below makes Qt send PaletteChange to the widget, which comes back here
        // through eventFilter(); the flag stops that recursion.
        if (!m_widget || m_applying)
            return;
        m_applying = true;
        // Colours are read from the application's palette, not the widget's, so values set earlier
        // are not fed back into the lookup.
        const QPalette app = applicationPalette();
        QPalette p = m_widget->palette();
        QColor background;
        for (const auto& [role, index] : roles) {
            const QColor c = systemColor(index, app);
            // Set in each group, so the colour stays the same when the widget is disabled or its
            // window inactive.
            for (auto g : allGroups)
                p.setColor(g, role, c);
            // Only a Base role supplies the background for the readability step; without one that
            // step is skipped.
            if (role == QPalette::Base)
                background = c;
        }
        if (readableDisabledText && background.isValid()) {
            // Disabled text on a grey background of the same shade would vanish.
            const QColor disabled = app.color(QPalette::Disabled, QPalette::Text);
            // Compares grey levels: disabled text at 160 on a background of 192 differs by 32, so
            // the normal text colour is used; on 255 the difference is 95 and the disabled colour
            // stays.
            const QColor text = std::abs(qGray(disabled.rgb()) - qGray(background.rgb())) < 64
                                    ? app.color(QPalette::Active, QPalette::Text)
                                    : disabled;
            // Must follow the loop above, which writes the Disabled group as well and would
            // overwrite this choice.
            p.setColor(QPalette::Disabled, QPalette::Text, text);
            p.setColor(QPalette::Disabled, QPalette::WindowText, text);
        }
        m_widget->setPalette(p);
        m_applying = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget) {
            switch (event->type()) {
            case QEvent::PaletteChange:
            case QEvent::ApplicationPaletteChange:
            case QEvent::StyleChange:
                apply();
                break;
            default:
                break;
            }
        }
        // The event is passed on, so the widget still handles the change itself.
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_widget;
    bool m_applying = false;
};

Follower* followerOf(const QWidget* widget)
{
    // The class has no Q_OBJECT, so it is found by object name and cast; no other direct child may
    // use that name. The search stops at direct children so that a follower of a nested widget is
    // not taken for this one's.
    return static_cast<Follower*>(
        widget->findChild<QObject*>(QLatin1String(followerName), Qt::FindDirectChildrenOnly));
}

Follower* ensureFollower(QWidget* widget)
{
    Follower* f = followerOf(widget);
    return f ? f : new Follower(widget);
}

} // namespace

QColor systemColor(int index, const QPalette& palette)
{
    Mapping m;
    // An index without a colour gives an invalid QColor, which callers can detect with isValid().
    if (!mappingOf(index, m))
        return QColor();
    return palette.color(m.group, m.role);
}

QColor systemColor(int index)
{
    return systemColor(index, applicationPalette());
}

QColor resolveColor(OleColor color)
{
    // The top bit marks a system colour with its index in the low 16 bits: 0x80000005 is index 5.
    // Otherwise the bytes are blue, green and red from high to low, so 0x00FF8000 has red 0, green
    // 128 and blue 255.
    if (color & 0x80000000u)
        return systemColor(static_cast<int>(color & 0xFFFFu));
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

OleColor oleColor(const QColor& color)
{
    // Alpha is dropped.
    return rgbColor(color.red(), color.green(), color.blue());
}

void setSystemColor(QWidget* widget, QPalette::ColorRole role, int index)
{
    if (!widget)
        return;
    // A negative index stops following the role, so later palette changes no longer set it from
    // here. No follower is created just for that.
    if (index < 0) {
        if (Follower* f = followerOf(widget))
            f->roles.erase(role);
        return;
    }
    Mapping m;
    // Checked before a follower exists, so an unknown index leaves the widget untouched.
    if (!mappingOf(index, m))
        return;
    Follower* f = ensureFollower(widget);
    f->roles[role] = index;
    f->apply();
}

void setSystemBackground(QWidget* widget, int index)
{
    if (!widget)
        return;
    Mapping m;
    if (!mappingOf(index, m))
        return;
    Follower* f = ensureFollower(widget);
    // Both roles are set because some widgets paint their background with Base and others with
    // Window.
    f->roles[QPalette::Base] = index;
    f->roles[QPalette::Window] = index;
    // Must be set before apply(), which reads it. It stays on for the life of the follower.
    f->readableDisabledText = true;
    f->apply();
}

int systemColorIndex(const QWidget* widget, QPalette::ColorRole role)
{
    if (!widget)
        return -1;
    const Follower* f = followerOf(widget);
    if (!f)
        return -1;
    auto it = f->roles.find(role);
    // Reports the recorded index, with -1 for a role that is not followed, whatever colour the
    // palette holds.
    return it == f->roles.end() ? -1 : it->second;
}

namespace {

double relativeLuminance(const QColor& c)
{
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableColor(const QColor& wanted, const QColor& background, double minimum)
{
    if (contrastRatio(wanted, background) >= minimum)
        return wanted;
    // Lightness moves away from the background's until the text stands out; on a mid-tone
    // background the other way may be the one that gets there.
    const bool darkBackground = relativeLuminance(background) < 0.18;
    const QColor hsl = wanted.toHsl();
    const float hue = std::max(0.0f, hsl.hslHueF());
    const float saturation = hsl.hslSaturationF();
    for (const bool lighter : {darkBackground, !darkBackground}) {
        float lightness = hsl.lightnessF();
        for (int step = 0; step < 100; ++step) {
            lightness =
                lighter ? std::min(1.0f, lightness + 0.01f) : std::max(0.0f, lightness - 0.01f);
            const QColor candidate = QColor::fromHslF(hue, saturation, lightness);
            if (contrastRatio(candidate, background) >= minimum)
                return candidate;
        }
    }
    return contrastRatio(Qt::white, background) >= contrastRatio(Qt::black, background)
               ? QColor(Qt::white)
               : QColor(Qt::black);
}

} // namespace ui
