// The menus' access keys and the "Tastenkürzel" page, in every shipped language.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <set>

#include "ControlByName.h"
#include "ProgramKeys.h"
#include "TFloatSpinEdit.h"
#include "TKeysForm.h"
#include "TMainForm.h"
#include "TempDir.h"

namespace sonvira {
namespace {

// Each parameter value makes a window in its own language. SetUp copies the shipped translation
// table into a fresh directory, writes the parameter as the first of four bytes of options.dat,
// then builds the main form on that directory and shows it.
struct ShippedLanguage : ::testing::TestWithParam<int> {
    test::TempDir dir;
    std::unique_ptr<TMainForm> form;

    void SetUp() override {
        std::filesystem::copy_file(SONVIRA_SHIPPED_TABLE, dir.file("translate.dbf"));
        test::WriteBytes(dir.file("options.dat"), {static_cast<uint8_t>(GetParam()), 0, 0, 0});
        form = std::make_unique<TMainForm>(QString::fromStdString(dir.path().string()));
        // The command line is set, empty, before FormShow runs, so no file is opened at start.
        form->SetCommandLine({});
        form->FormShow();
    }
};

// Every caption of a group has a key, and no two share one.
void ExpectOwnKeys(const QList<QAction*>& group, const QString& where) {
    // Keys are kept lowercased, so "A" and "a" count as the same key; insert reports false for a
    // key already taken.
    std::set<QChar> keys;
    for (const QAction* action : group) {
        // Separators have no caption and so need no key.
        if (action->isSeparator()) continue;
        const QString text = action->text();
        // Finds an ampersand followed by a character other than an ampersand; that character is
        // the access key.
        const qsizetype mark = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
        ASSERT_GE(mark, 0) << where.toStdString() << ": no access key in \"" << text.toStdString() << "\"";
        EXPECT_TRUE(keys.insert(text[mark + 1].toLower()).second)
            << where.toStdString() << ": \"" << text.toStdString() << "\" shares its key";
    }
}

TEST_P(ShippedLanguage, EveryMenuAndItemHasAnAccessKeyOfItsOwn) {
    ExpectOwnKeys(form->menuBar()->actions(), "menu bar");
    // Each menu-bar entry's menu is checked on its own, since keys only have to differ within one
    // menu.
    for (QAction* title : form->menuBar()->actions()) ExpectOwnKeys(title->menu()->actions(), title->text());
}

// With a factor field focused, Alt and a menu's letter opens the menu and types nothing.
TEST_P(ShippedLanguage, AltWithAMenusLetterOpensItEvenFromAFactorField) {
    form->show();
    // Menu keys reach the active window only (another test's window may still be it).
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QAction* file = form->menuBar()->actions().first();
    const QString text = file->text();
    // The letter after the first "&" of the first menu title.
    const QChar letter = text[text.indexOf('&') + 1].toLower();
    auto* speed = test::Control<TFloatSpinEdit>(*form, "SpeedEd");
    speed->setFocus();
    bool opened = false;
    // The menu should be open by 300 ms; the check notes whether the open popup is that menu and
    // closes it so that the test can go on.
    QTimer::singleShot(300, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = menu == file->menu();
            menu->close();
        }
    });
    // Adding the letter's offset from 'a' to Qt::Key_A gives its key code; this mapping holds only
    // for the letters a to z.
    QTest::keyClick(speed, static_cast<Qt::Key>(Qt::Key_A + (letter.unicode() - 'a')), Qt::AltModifier);
    QTest::qWait(400);
    EXPECT_TRUE(opened) << text.toStdString();
    // The speed still being 1.0 shows that the letter did not reach the field as text.
    EXPECT_DOUBLE_EQ(speed->value(), 1.0);
    form->hide();
}

// Keys of the dialogs' own (a file dialog's Del) are not the window's.
bool OfTheWindowItself(const QObject* object) {
    // Walks up every parent, so an object anywhere inside a dialog is excluded.
    for (const QObject* o = object->parent(); o; o = o->parent())
        if (qobject_cast<const QDialog*>(o)) return false;
    return true;
}

// The page lists every key the window answers to, in the language shown.
TEST_P(ShippedLanguage, KeysPageListsEveryKeyOfTheWindow) {
    std::set<QString> listed;
    // A row can name several keys, separated by ", "; each goes into the set on its own.
    for (const ProgramKey& key : ProgramKeys())
        for (const QString& one : QString::fromLatin1(key.keys).split(QStringLiteral(", "))) listed.insert(one);
    std::vector<QKeySequence> used;
    for (const QShortcut* shortcut : form->findChildren<QShortcut*>())
        if (OfTheWindowItself(shortcut)) used.push_back(shortcut->key());
    for (const QAction* action : form->findChildren<QAction*>())
        if (OfTheWindowItself(action) && !action->shortcut().isEmpty()) used.push_back(action->shortcut());
    ASSERT_FALSE(used.empty());
    for (const QKeySequence& key : used)
        EXPECT_TRUE(listed.count(key.toString(QKeySequence::PortableText))) << key.toString().toStdString();

    auto* page = test::Control<TKeysForm>(*form, "KeysForm");
    const auto quitKey = std::find_if(ProgramKeys().begin(), ProgramKeys().end(),
                                      [](const ProgramKey& key) { return std::string_view(key.keys) == "Ctrl+Q"; });
    ASSERT_NE(quitKey, ProgramKeys().end());
    const int quitIndex = static_cast<int>(quitKey - ProgramKeys().begin());
    QStringList quitRow;
    // Queued before the page opens; it fires once the page runs its event loop, reads the quit row
    // and closes the page. Should the trigger return without running events, quitRow stays empty
    // and the check at 246 fails.
    QTimer::singleShot(0, page, [&] {
        // The row is read only when the page lists as many rows as ProgramKeys has, so the index
        // found at 237 points at the quit row.
        if (page->List->topLevelItemCount() == int(ProgramKeys().size()))
            quitRow << page->List->topLevelItem(quitIndex)->text(0) << page->List->topLevelItem(quitIndex)->text(1);
        page->accept();
    });
    form->MenuItem("Tastenkrzel1")->trigger();
    // The expected caption for each parameter value, in order.
    const char* quit[] = {"Beenden", "Exit", "Quitter"};
    ASSERT_EQ(quitRow.size(), 2);
    EXPECT_EQ(quitRow[1].toStdString(), quit[GetParam()]);
    // Only the ending is checked, since the name of the modifier may be shown translated.
    EXPECT_TRUE(quitRow[0].endsWith(QStringLiteral("+Q"))) << quitRow[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguage, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace sonvira
