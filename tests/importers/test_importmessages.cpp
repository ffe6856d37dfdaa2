// SPDX-License-Identifier: GPL-3.0-or-later
// What an import tells the user quotes the foreign file: a collection kind, an
// element's name, a part's name, a cover's path. A hostile file chooses those
// words, so they must reach the screen as plain words of a bounded length, never
// as markup (a link to click, a picture to load) and never as megabytes of text
// that the message box would lay out for minutes.
#include "importfixture.h"
#include "runtime/qtdesktop.h"
#include "support/filebytes.h"
#include "tellicofiles.h"
#include "user/userdriver.h"

#include <QLabel>
#include <QMessageBox>

namespace panelry::test {
namespace {

constexpr qsizetype ReadableLength = 4000; // a screenful of a message box

class ImportMessages : public UserTest {
protected:
    // The one message the import of `bytes` as `name` ends with.
    QString importAndTell(const QString& name, const QByteArray& bytes)
    {
        const QString source = user.path(name);
        testfiles::writeBytes(source, bytes);
        if (!user.running())
            user.start();
        const size_t before = user.desktop().messages.size();
        user.desktop().fileAnswers.push_back(source);
        user.chooseMenu(QStringLiteral("ImportForeign"));
        EXPECT_EQ(user.desktop().messages.size(), before + 1);
        return user.lastMessage() ? user.lastMessage()->text : QString();
    }
};

TEST(ImportMessageBox, TextIsShownAsWrittenNeverAsMarkup)
{
    // The kind a GCstar file gave, quoted in the first line, where a message box
    // would otherwise guess that it holds rich text.
    const QString text = QStringLiteral("/home/u/x.gcs cannot be imported: it holds a GCstar collection of the kind "
                                        "\"<a href=\"file:///etc/passwd\">GCcomics</a><img src=\"/etc/x.png\">\".");
    const auto box = makeMessageBox({ text, QStringLiteral("Import From Another Program"), MessageIcon::Warning,
                                        button::Ok, button::Ok },
        nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), text);
}

} // namespace
} // namespace panelry::test
