// The comment pane without a main window: the comment above an entry shown with its markers
// stripped, typed text handed back once, and nothing handed back for a document that changed
// since the comment was shown or for text that leaves the lines as they are.

#include <QTest>
#include <string>
#include <vector>

#include "editor/CommentPane.h"
#include "ini/MemIniFile.h"

namespace {

const std::string kText = "[PHP]\n; Limits\n; of memory\nmemory_limit = 128M\n";

// Replaces the pane's text as typing does (the document is marked changed).
void Type(TCommentPane& pane, const QString& text) {
    pane.selectAll();
    pane.insertPlainText(text);
}

}  // namespace

class CommentPaneTest : public QObject {
    Q_OBJECT

private slots:
    void TypedTextIsHandedBackOnce() {
        TMemIniFile document("");
        document.SetKeepLayout(true);
        document.LoadFromText(kText);
        TCommentPane pane;
        pane.ShowComment(document, 0, 2, 7, TTextMode::Utf8);
        QCOMPARE(pane.toPlainText(), QString("Limits\nof memory"));
        QVERIFY(!pane.isReadOnly());

        TCommentEdit edit;
        QVERIFY(!pane.TakeEdit(document, 7, edit));  // nothing typed
        Type(pane, "Limits\nof memory");
        QVERIFY(!pane.TakeEdit(document, 7, edit));  // the same lines
        Type(pane, "Memory");
        QVERIFY(pane.TakeEdit(document, 7, edit));
        QCOMPARE(edit.Index, 0);
        QCOMPARE(edit.Body, 2);
        QCOMPARE(edit.Lines, std::vector<std::string>{"Memory"});
        Type(pane, "Again");
        QVERIFY(!pane.TakeEdit(document, 7, edit));  // forgotten once taken
    }

    void ChangedDocumentOrNoCommentTakesNothing() {
        TMemIniFile document("");
        document.SetKeepLayout(true);
        document.LoadFromText(kText);
        TCommentPane pane;
        pane.ShowComment(document, 0, 2, 7, TTextMode::Utf8);
        Type(pane, "Memory");
        TCommentEdit edit;
        QVERIFY(!pane.TakeEdit(document, 8, edit));
        pane.ShowNone();
        QVERIFY(pane.isReadOnly());
        QVERIFY(pane.toPlainText().isEmpty());
        Type(pane, "Typed");
        QVERIFY(!pane.TakeEdit(document, 7, edit));
    }
};

QTEST_MAIN(CommentPaneTest)
#include "CommentPaneTest.moc"
