// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/mainwindowdef.h"

#include "catalog/catalogrecord.h"
#include "mainwin/mainstate.h"

namespace panelry {

namespace {

const QColor Navy(0, 0, 128);

FontDef font(const char* family, int points, bool bold, QColor color = {})
{
    return FontDef { QString::fromLatin1(family), points, bold, color };
}

} // namespace

const std::vector<EditFieldDef>& editFields()
{
    // field, name, slot, combo, prompt x/y, field x/y/w/h, picture
    static const std::vector<EditFieldDef> table = {
        { cf::Title, "Title", 1, false, 203, 65, 239, 63, 150, 12, "s100" },
        { cf::Category, "Category", 2, true, 203, 82, 239, 80, 100, 12, "s80" },
        { cf::Artist, "Artist", 3, true, 203, 98, 239, 96, 70, 12, "s80" },
        { cf::Rating, "Rating", 6, false, 317, 98, 355, 96, 50, 12, "s15" },
        { cf::Location, "Location", 4, false, 203, 115, 239, 113, 70, 12, "s80" },
        { cf::Length, "Length", 7, false, 317, 115, 355, 113, 50, 12, "s25" },
        { cf::Media, "Media", 5, false, 203, 132, 239, 130, 70, 12, "s80" },
        { cf::Value, "Value", 8, false, 317, 132, 355, 130, 50, 12, "N$9.2B" },
        { cf::Label, "Label", 9, false, 203, 149, 239, 147, 70, 12, "s50" },
        { cf::CopyDate, "CopyDate", 10, false, 317, 149, 375, 147, 30, 12, "s50" },
        { cf::Engineer, "Engineer", 11, false, 203, 166, 239, 164, 70, 12, "s50" },
        { cf::Custom1, "Custom1", 17, false, 317, 166, 355, 164, 50, 12, "s50" },
        { cf::Producer, "Producer", 12, false, 203, 183, 239, 181, 70, 12, "s80" },
        { cf::Custom2, "Custom2", 18, false, 317, 183, 355, 181, 50, 12, "s50" },
        { cf::Condition, "Condition", 13, false, 203, 199, 239, 197, 70, 12, "s80" },
        { cf::BuyPrice, "BuyPrice", 14, false, 317, 199, 355, 197, 50, 12, "N$9.2B" },
        { cf::LentTo, "LentTo", 15, false, 203, 216, 239, 214, 70, 12, "s80" },
        { cf::LendDate, "LendDate", 16, false, 317, 216, 355, 214, 50, 12, "d2" },
    };
    return table;
}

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

QString letterName(int letter)
{
    const QChar c(u'A' + letter - 1);
    return c == u'K' ? QStringLiteral("KA") : QString(c);
}

QString letterIcon(int letter)
{
    return QStringLiteral(":/icons/letter-%1.png").arg(QChar(u'a' + letter - 1));
}

WindowDef mainWindowDef()
{
    WindowDef def;
    def.name = QStringLiteral("MainWindow");
    def.title = QStringLiteral("'Panelry'");
    def.width = MainWindowWidth;
    def.height = 256;
    def.modal = false;
    def.maximised = true;
    def.icon = QStringLiteral(":/icons/panelrylite.png");

    auto add
        = [&def](ControlKind kind, const QString& name, int x, int y, int width = -1, int height = -1) -> ControlDef& {
        def.controls.push_back(control(kind, name, {}, x, y, width, height));
        return def.controls.back();
    };

    add(ControlKind::Sheet, "Sheet", 3, 3, 417, 249);
    ControlDef& all = add(ControlKind::Tab, "All", 0, 0);
    all.text = AllTabText;
    all.parent = "Sheet";
    for (int letter = 1; letter <= 26; ++letter) {
        ControlDef& radio = add(ControlKind::Radio, letterName(letter), 9 + 13 * (letter - 1), 235, 13, 13);
        radio.tip = QString(QChar(u'A' + letter - 1));
        radio.icon = letterIcon(letter);
    }
    int x = 205;
    for (const ToolButtonDef& button : toolButtons()) {
        ControlDef& tool = add(ControlKind::Button, button.name, x, 20, 25, 25);
        tool.tip = button.tip;
        tool.icon = button.icon;
        x += 25;
    }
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
    add(ControlKind::Panel, "PanelUse", 199, 58, 213, 173);
    ControlDef& order = add(ControlKind::CheckBox, "ListByStars", 9, 217);
    order.text = "Sort by Publisher:";
    order.font = font("Ariel", 12, true, Navy);
    ControlDef& totalLabel = add(ControlKind::Text, "TotalLabel", 96, 217);
    totalLabel.text = "Total Comic Books:";
    totalLabel.font = font("Ariel", 12, true, Navy);
    ControlDef& total = add(ControlKind::Display, "TotalEntries", 165, 219);
    total.text = "0";
    total.picture = "s10";
    total.font = font("Ariel", 12, true);
    for (const EditFieldDef& field : editFields()) {
        const QString prompt = QStringLiteral("FC%1").arg(field.slot);
        add(ControlKind::Display, prompt, field.promptX, field.promptY).picture = field.slot == 10 ? "s16" : "s10";
        ControlDef& entry = add(field.combo ? ControlKind::Combo : ControlKind::Entry, field.name, field.x, field.y,
            field.width, field.height);
        entry.picture = field.picture;
        entry.label = prompt;
    }
    return def;
}

const std::vector<MenuDef>& mainMenus()
{
    const MenuItemDef separator {};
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
                { "FileExit", "E&xit", {} } } },
        { "EntryMenu", "&Comic Book",
            { { "EntryNew", "&New", key("Ctrl+N") }, { "EntryDuplicate", "Du&plicate", key("Ctrl+M") },
                { "EntryDelete", "&Delete", key("Ctrl+D") }, { "EntrySave", "&Save", key("Ctrl+S") },
                { "EntryUndo", "&Undo", key("Ctrl+U") }, { "EntryFind", "&Find", key("Ctrl+F") } } },
        { "GraphicsMenu", "&Graphics",
            { { "GraphicView", "View Graphic", key("Ctrl+I") }, separator,
                { "GraphicNew", "New Graphic", key("Ctrl+G") } } },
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
                { "JustValueReport", {}, {} }, separator, { "TitleReport", {}, {} },
                { "TitleReviewReport", {}, {} }, separator,
                { "CollectionStatistics", "Collection Statistics...", {} } } },
        { "CustomFieldsMenu", "&Custom Fields", { { "CustomFields", "Set up Custom Field Names", {} } } },
        { "Help", "&Help",
            { { "HelpContents", "&How to Use Panelry...", {} }, { "HelpSearch", "&Search Panelry Help...", {} },
                separator, { "HomePage", "&Go to Panelry Home Page...", {} }, separator,
                { "MakerSite", "&Go to Quillmere...", {} }, separator, { "HelpAbout", "&About Panelry ...", {} } } },
    };
    return menus;
}

} // namespace panelry
