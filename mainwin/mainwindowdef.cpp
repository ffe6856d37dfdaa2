// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/mainwindowdef.h"

#include "catalog/captions.h"
#include "catalog/catalogrecord.h"
#include "mainwin/mainstate.h"

namespace panelry {

namespace {

// Supplies the tables the main window is built from: its controls with their places, the edit
// fields, the tool buttons, the letter names and the menus. mainWindowDef() walks editFields() and
// toolButtons() to turn their rows into controls; the MainWindow constructor passes the result to
// buildWindow, then buildMenus() walks mainMenus(). The names given here are the keys by which the
// window later finds its controls and actions, so a renamed row must be renamed in lookups such as
// sheet(), entryList() and setEnabled() too. The three tables are built on the first call and
// shared from then on, while mainWindowDef() builds a fresh definition at each call.
const QColor Navy(0, 0, 128);

// Left out, the colour is an invalid QColor, so the font names no colour of its own; the entry
// list and the total's number use it that way.
FontDef font(const char* family, int points, bool bold, QColor color = {})
{
    return FontDef { QString::fromLatin1(family), points, bold, color };
}

} // namespace

// Row order and slot are separate things: rows decide the order in which mainWindowDef() adds the
// fields, while the slot picks the caption. Rating is the fourth row but has slot 6, so its prompt
// is FC6. The slots run from 1 to 18 without a repeat, and a new row needs a slot of its own or
// two prompts would share a name.
const std::vector<EditFieldDef>& editFields()
{
    // Each prompt sits 2 units lower than its field, as 65 against 63 for the title. Fields of the
    // right column end at 405: 355 + 50 for most, 375 + 30 for CopyDate, whose field starts later.
    // Members a row leaves out, such as combo, keep their defaults; those written must follow the
    // order of the struct's declaration.
    static const std::vector<EditFieldDef> table = {
        { .field = cf::Title,
            .name = "Title",
            .slot = 1,
            .promptX = 203,
            .promptY = 65,
            .x = 239,
            .y = 63,
            .width = 150,
            .picture = "s100" },
        { .field = cf::Category,
            .name = "Category",
            .slot = 2,
            .combo = true,
            .promptX = 203,
            .promptY = 82,
            .x = 239,
            .y = 80,
            .width = 100,
            .picture = "s80" },
        { .field = cf::Artist,
            .name = "Artist",
            .slot = 3,
            .combo = true,
            .promptX = 203,
            .promptY = 98,
            .x = 239,
            .y = 96,
            .width = 70,
            .picture = "s80" },
        { .field = cf::Rating,
            .name = "Rating",
            .slot = 6,
            .promptX = 317,
            .promptY = 98,
            .x = 355,
            .y = 96,
            .width = 50,
            .picture = "s15" },
        { .field = cf::Location,
            .name = "Location",
            .slot = 4,
            .promptX = 203,
            .promptY = 115,
            .x = 239,
            .y = 113,
            .width = 70,
            .picture = "s80" },
        { .field = cf::Length,
            .name = "Length",
            .slot = 7,
            .promptX = 317,
            .promptY = 115,
            .x = 355,
            .y = 113,
            .width = 50,
            .picture = "s25" },
        { .field = cf::Media,
            .name = "Media",
            .slot = 5,
            .promptX = 203,
            .promptY = 132,
            .x = 239,
            .y = 130,
            .width = 70,
            .picture = "s80" },
        { .field = cf::Value,
            .name = "Value",
            .slot = 8,
            .promptX = 317,
            .promptY = 132,
            .x = 355,
            .y = 130,
            .width = 50,
            .picture = "N$9.2B" },
        { .field = cf::Label,
            .name = "Label",
            .slot = 9,
            .promptX = 203,
            .promptY = 149,
            .x = 239,
            .y = 147,
            .width = 70,
            .picture = "s50" },
        { .field = cf::CopyDate,
            .name = "CopyDate",
            .slot = 10,
            .promptX = 317,
            .promptY = 149,
            .x = 375,
            .y = 147,
            .width = 30,
            .picture = "s50" },
        { .field = cf::Engineer,
            .name = "Engineer",
            .slot = 11,
            .promptX = 203,
            .promptY = 166,
            .x = 239,
            .y = 164,
            .width = 70,
            .picture = "s50" },
        { .field = cf::Custom1,
            .name = "Custom1",
            .slot = 17,
            .promptX = 317,
            .promptY = 166,
            .x = 355,
            .y = 164,
            .width = 50,
            .picture = "s50" },
        { .field = cf::Producer,
            .name = "Producer",
            .slot = 12,
            .promptX = 203,
            .promptY = 183,
            .x = 239,
            .y = 181,
            .width = 70,
            .picture = "s80" },
        { .field = cf::Custom2,
            .name = "Custom2",
            .slot = 18,
            .promptX = 317,
            .promptY = 183,
            .x = 355,
            .y = 181,
            .width = 50,
            .picture = "s50" },
        { .field = cf::Condition,
            .name = "Condition",
            .slot = 13,
            .promptX = 203,
            .promptY = 199,
            .x = 239,
            .y = 197,
            .width = 70,
            .picture = "s80" },
        { .field = cf::BuyPrice,
            .name = "BuyPrice",
            .slot = 14,
            .promptX = 317,
            .promptY = 199,
            .x = 355,
            .y = 197,
            .width = 50,
            .picture = "N$9.2B" },
        { .field = cf::LentTo,
            .name = "LentTo",
            .slot = 15,
            .promptX = 203,
            .promptY = 216,
            .x = 239,
            .y = 214,
            .width = 70,
            .picture = "s80" },
        { .field = cf::LendDate,
            .name = "LendDate",
            .slot = 16,
            .promptX = 317,
            .promptY = 216,
            .x = 355,
            .y = 214,
            .width = 50,
            .picture = "d2" },
    };
    return table;
}

// Row order sets a button's place, because mainWindowDef() steps 25 units per row, but the
// caption's place is the last number of the row. Inserting or moving a row therefore shifts the
// buttons after it and leaves their captions behind until those numbers are changed as well.
const std::vector<ToolButtonDef>& toolButtons()
{
    static const std::vector<ToolButtonDef> table = {
        { "New", ":/icons/new.png", "Add New Comic Book", "AddPic", "ADD", 207 },
        { "Duplicate", ":/icons/duplicate.png", "Create Duplicate Comic Book", "CopyPic", "COPY", 230 },
        { "Delete", ":/icons/delete.png", "Delete Comic Book", "DeletePic", "DELETE", 255 },
        { "Save", ":/icons/save.png", "Save Comic Book Contents", "SavePic", "SAVE", 280 },
        { "Undo", ":/icons/undo.png", "Undo Last Operation", "UndoPic", "UNDO", 305 },
        { "Find", ":/icons/find.png", "Find Matching Comic Book", "FindPic", "FIND", 330 },
        { "Comment", ":/icons/history.png", "Comic Book History", "ReviewPic", "HISTORY", 352 },
        { "SongsWindow", ":/icons/story.png", "Characters and Story", "CastPic", "STORY", 380 },
    };
    return table;
}

// Takes 1 to 26 and doesn't check it. The same numbers serve MainState::letter, so sizeIcons() and
// setDisplayedLetter() reach a button by calling this with its number rather than spelling out the
// name.
QString letterName(int letter)
{
    const QChar c(u'A' + letter - 1);
    // Letter 11 is the one exception to the single-character names: 'A' + 11 - 1 is K, and its
    // control is called KA. Code looking up a letter button must go through this function, or it
    // misses that one.
    return c == u'K' ? QStringLiteral("KA") : QString(c);
}

// Unlike letterName() this has no exception: 1 gives letter-a.png and 11 gives letter-k.png.
QString letterIcon(int letter)
{
    return QStringLiteral(":/icons/letter-%1.png").arg(QChar(u'a' + letter - 1));
}

WindowDef mainWindowDef()
{
    WindowDef def;
    // The builder is handed the inner form, not the window, so the MainWindow constructor sets
    // this name, the title and the icon on the window itself.
    def.name = QStringLiteral("MainWindow");
    def.title = QStringLiteral("'Panelry'");
    def.width = MainWindowWidth;
    // The sheet ends at 3 + 249 = 252, just inside this height.
    def.height = 256;
    def.modal = false;
    def.maximised = true;
    def.icon = QStringLiteral(":/icons/panelrylite.png");

    // Appends a control and returns a reference to it for filling in the rest. The next call may
    // move the stored controls, so finish with one reference before adding another. A size of -1
    // stands for none given.
    auto add
        = [&def](ControlKind kind, const QString& name, int x, int y, int width = -1, int height = -1) -> ControlDef& {
        def.controls.push_back(control(kind, name, {}, x, y, width, height));
        return def.controls.back();
    };

    add(ControlKind::Sheet, "Sheet", 3, 3, 417, 249);
    ControlDef& all = add(ControlKind::Tab, "All", 0, 0);
    // The same constant that MainState::currentText starts with, so the state names this tab from
    // the beginning.
    all.text = AllTabText;
    all.parent = "Sheet";
    for (int letter = 1; letter <= 26; ++letter) {
        // Buttons stand edge to edge, 13 units each: A at 9, B at 22, Z at 9 + 13 * 25 = 334.
        ControlDef& radio = add(ControlKind::Radio, letterName(letter), 9 + 13 * (letter - 1), 235, 13, 13);
        // The plain letter, not letterName(), so that the tip for K doesn't read KA.
        radio.tip = QString(QChar(u'A' + letter - 1));
        radio.icon = letterIcon(letter);
    }
    // The first button is at 205 and the eighth at 205 + 7 * 25 = 380.
    int x = 205;
    for (const ToolButtonDef& button : toolButtons()) {
        ControlDef& tool = add(ControlKind::Button, button.name, x, 20, 25, 25);
        tool.tip = button.tip;
        tool.icon = button.icon;
        x += 25;
    }
    // A second pass, so the captions follow all the buttons in the control list. Their y of 45 is
    // the buttons' lower edge, 20 + 25.
    for (const ToolButtonDef& button : toolButtons()) {
        ControlDef& caption = add(ControlKind::Text, button.capName, button.capX, 45);
        caption.text = button.capText;
        caption.font = font("Ariel", 9, true, Navy);
    }
    // The design layout has no room for the cover: it and its two buttons go
    // below the sheet (the larger layout moves them beside the list).
    add(ControlKind::Picture, "Image", 9, 256);
    ControlDef& view = add(ControlKind::Button, "ImageButton", 95, 256);
    view.text = "View Graphic";
    view.tip = "View Full Size Image";
    view.font = font("Ariel", 9, false, Navy);
    ControlDef& addGraphic = add(ControlKind::Button, "AddButton", 95, 274);
    addGraphic.text = "Add Graphic";
    addGraphic.tip = "Add Graphic";
    addGraphic.font = font("Ariel", 9, false, Navy);
    add(ControlKind::List, "EntryList", 9, 21, 185, 192).font = font("MS Sans Serif", 8, true);
    // Encloses the edit fields: it spans 199 to 412 across and 58 to 231 down, and a field moved
    // in editFields() has to stay within that.
    add(ControlKind::Panel, "PanelUse", 199, 58, 213, 173);
    ControlDef& order = add(ControlKind::CheckBox, "ListByStars", 9, 217);
    order.text = "Sort by Publisher:";
    order.font = font("Ariel", 12, true, Navy);
    ControlDef& totalLabel = add(ControlKind::Text, "TotalLabel", 96, 217);
    totalLabel.text = "Total Comic Books:";
    totalLabel.font = font("Ariel", 12, true, Navy);
    // Has no size, so showTotal() calls adjustSize() after each new text. That function also cuts
    // the plain count to ten characters, in step with the picture below.
    ControlDef& total = add(ControlKind::Display, "TotalEntries", 165, 219);
    total.text = "0";
    total.picture = "s10";
    total.font = font("Ariel", 12, true);
    for (const EditFieldDef& field : editFields()) {
        // Built from the slot, not from the row's position; the entry's label below carries the
        // same name, which ties the field to its prompt.
        const QString prompt = QStringLiteral("FC%1").arg(field.slot);
        // One character wider than the caption it shows.
        add(ControlKind::Display, prompt, field.promptX, field.promptY).picture
            = QStringLiteral("s%1").arg(captionWidth(field.slot) + 1);
        // Category and Artist are the rows that ask for a combo; the others become plain entries.
        ControlDef& entry = add(field.combo ? ControlKind::Combo : ControlKind::Entry, field.name, field.x, field.y,
            field.width, field.height);
        entry.picture = field.picture;
        entry.label = prompt;
    }
    return def;
}

// An action's name must be unique, since buildMenus() stores actions by name and a second one
// would replace the first. It must also differ from every control's name: setEnabled() tries
// actions first and would never reach a control of the same name.
const std::vector<MenuDef>& mainMenus()
{
    // An item with an empty name is what buildMenus() turns into a separator. Report items with a
    // name but no text are still real actions, added with a blank text.
    const MenuItemDef separator {};
    // Items given {} instead get an empty sequence, and buildMenus() sets no shortcut for them.
    // Keep the keys distinct: Qt treats a shortcut shared by two actions of a window as ambiguous
    // and triggers neither.
    auto key = [](const char* k) { return QKeySequence(QString::fromLatin1(k)); };
    static const std::vector<MenuDef> menus = {
        { "File", "&File",
            { { "FileNew", "&New Panelry File...", key("Ctrl+B") },
                { "FileOpen", "&Open Panelry File ...", key("Ctrl+O") },
                { "FileSaveAs", "&Save Panelry File As ...", key("Ctrl+A") }, separator,
                { "ConvertToCSV", "Convert To .CSV (comma-delimited) File...", {} },
                { "ConvertFromCSV", "Convert From .CSV (comma-delimited) File...", {} },
                { "ImportForeign", "Import From Another Program...", {} },
                { "ExportForeign", "Export To Another Program...", {} }, separator, separator,
                { "FileExit", "E&xit", key("Ctrl+Q") } } },
        { "EntryMenu", "&Comic Book",
            { { "EntryNew", "&New", key("Ctrl+N") }, { "EntryDuplicate", "Du&plicate", key("Ctrl+M") },
                { "EntryDelete", "&Delete", key("Ctrl+D") }, { "EntrySave", "&Save", key("Ctrl+S") },
                { "EntryUndo", "&Undo", key("Ctrl+U") }, { "EntryFind", "&Find", key("Ctrl+F") }, separator,
                { "EntryLend", "Lend...", key("Ctrl+L") }, { "EntryReturned", "Returned", key("Ctrl+R") } } },
        { "GraphicsMenu", "&Graphics",
            { { "GraphicView", "View Graphic", key("Ctrl+I") }, separator,
                { "GraphicNew", "New Graphic", key("Ctrl+G") }, { "GraphicRemove", "Remove Graphic", {} } } },
        { "ViewMenu", "&View",
            { { "ViewFilter", "&Filter", key("Ctrl+Shift+F") }, { "ViewCovers", "&Cover Wall", key("Ctrl+T") },
                separator, { "ViewLent", "&Lent Comic Books...", key("Ctrl+Shift+L") } } },
        { "LabelsMenu", "&Labels",
            { { "Avery5160", "Print Address Labels (1\" x 2.63\")", {} },
                { "AudioCassette5198", "Print Audio Cassette (1.67\" x 3.5\")", {} },
                { "BusinessCards5371", "Print Business Cards (2\" x 3.5\")", {} },
                { "Diskette5196", "Print Diskette Labels (2.75\" x 2.75\")", {} },
                { "NoteCard5315", "Print Note Cards (3.75\" x 5\")", {} },
                { "ReturnAddress5167", "Print Return Address Labels (.5\" x 1.75\")", {} },
                { "FileFolder5066", "Print File Folder Labels (.5\" x 3\")", {} } } },
        { "ReportsMenu", "&Reports",
            { { "CustomReport", "Custom Report", {} }, separator, { "PrintTitleList", {}, {} }, separator,
                { "JustTitleReport", {}, {} }, { "JustArtistReport", {}, {} }, { "JustCategoryReport", {}, {} },
                { "JustRatingReport", {}, {} }, { "JustDateReport", {}, {} }, { "JustMediaReport", {}, {} },
                { "JustLabelReport", {}, {} }, { "JustLocationReport", {}, {} }, { "JustLentDateReport", {}, {} },
                { "JustCustom1Report", {}, {} }, { "JustCustom2Report", {}, {} }, separator,
                { "JustValueReport", {}, {} }, separator, { "TitleReport", {}, {} }, { "TitleReviewReport", {}, {} },
                separator, { "CollectionStatistics", "Collection Statistics...", {} } } },
        { "CustomFieldsMenu", "&Custom Fields", { { "CustomFields", "Set up Custom Field Names", {} } } },
        { "Help", "&Help",
            { { "HelpContents", "&How to Use Panelry...", key("F1") }, { "HelpSearch", "&Search Panelry Help...", {} },
                separator, { "HomePage", "&Go to Panelry Home Page...", {} }, separator,
                { "MakerSite", "&Go to Quillmere...", {} }, separator, { "HelpAbout", "&About Panelry ...", {} } } },
    };
    return menus;
}

} // namespace panelry
