#include "app/Form1.h"
#include "app/QtDialogs.h"
#include "document/Document.h"
#include "editing/TForm2.h"

#include <QApplication>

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
    return app.exec();
}
