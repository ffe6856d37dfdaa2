// SPDX-License-Identifier: GPL-3.0-or-later
// Import From Another Program with its windows: the progress window and, for
// delimited text, the dialog that maps its columns.
#include "convertwin/commands.h"
#include "convertwin/delimiteddialog.h"
#include "convertwin/progresswindow.h"
#include "importers/importcommand.h"

#include <QApplication>

namespace panelry {

namespace {

class ImportDialogs final : public ImportWindows {
public:
    ImportDialogs(App& app)
        : m_app(app)
        , m_progress(app.desktop, importProgressWindow(), ProgressWindow::Sound::None)
    {
    }
    ConversionObserver& progress() override { return m_progress; }
    bool chooseColumns(DelimitedReader& reader) override
    {
        return chooseDelimitedColumns(m_app.captions, reader, QApplication::activeWindow());
    }

private:
    App& m_app;
    ProgressWindow m_progress;
};

} // namespace

ImportOutcome ImportFromAnotherProgram(App& app)
{
    ImportDialogs windows(app);
    return importFromAnotherProgram(app, windows);
}

} // namespace panelry
