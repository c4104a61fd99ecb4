#include "app/Form1.h"
#include "app/QtDialogs.h"
#include "document/Document.h"
#include "editing/TForm2.h"

#include <QApplication>
#include <QTimer>

// The document is made before the windows and outlives them: the main window's destruction
// releases the pictures of the pairs still listed, and the document goes after it.
int main(int argc, char* argv[]) {
    lupora::document::Document document;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lupora"));
    lupora::app::QtDialogs dialogs;
    lupora::app::TForm1 Form1(document, dialogs);
    lupora::editing::TForm2 Form2(document, dialogs, &Form1);
    Form1.Form2 = &Form2;
    Form1.show();
    // "lupora FILE", as a file manager starts it: once the window is up, as if chosen there.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        QTimer::singleShot(0, &Form1,
                           [&Form1, given = arguments.at(1)] { Form1.openGiven(given); });
    }
    return app.exec();
}
