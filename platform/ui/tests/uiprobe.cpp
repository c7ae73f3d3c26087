// SPDX-License-Identifier: MIT
// Starts with no QApplication, as a host without Qt does, and reports what the layer makes of
// the environment: `ui_probe` prints the result of ensureApplication(), its description, and
// then whether the layer created the application, whether modeless windows are allowed and the
// twips per pixel.
#include <ui/application.h>
#include <ui/handlerguard.h>
#include <ui/twips.h>

#include <QCoreApplication>

#include <cstdio>

int main()
{
    const HRESULT hr = ui::ensureApplication();
    std::printf("hr=0x%08X\n", static_cast<unsigned>(hr));
    if (FAILED(hr)) {
        std::printf("description=%s\n", ui::takeErrorDescription().toUtf8().constData());
        std::printf("application=%d\n", QCoreApplication::instance() != nullptr);
        return 1;
    }
    std::printf("created=%d\n", ui::applicationCreatedHere());
    std::printf("modeless=%d\n", ui::modelessAllowed());
    std::printf("twips=%d\n", ui::twipsPerPixel());
    return 0;
}
