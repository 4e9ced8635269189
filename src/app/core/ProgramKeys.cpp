/*
 * Holds the program's list of keyboard shortcuts, each a key text (alternatives separated by ", ")
 * paired with a German description of what it does. The list is fixed in code and is handed out in
 * the order written here.
 */
#include "ProgramKeys.h"

namespace sonvira {

// Returns the same list on every call; the reference stays valid for the whole run.
const std::vector<ProgramKey>& ProgramKeys() {
    // A function-local static is built once, on the first call, and C++ guarantees that this
    // initialisation happens only once even if several threads call at the same time.
    static const std::vector<ProgramKey> keys = {
        {"F11", "Abspielen, Pause und Weiter, auch wenn ein anderes Programm den Fokus hat"},
        {"Ctrl+Shift+F11, Ctrl+Alt+F11", "Langsamer um 0,1, auch wenn ein anderes Programm den Fokus hat"},
        {"Ctrl+Shift+F12, Ctrl+Alt+F12", "Schneller um 0,1, auch wenn ein anderes Programm den Fokus hat"},
        {"Space", "Abspielen, Pause und Weiter (nicht beim Schreiben in einem Feld)"},
        {"F9", "Nächster Hörfilter"},
        {"Shift+F9", "Vorheriger Hörfilter"},
        {"Esc", "Das laufende Öffnen oder Speichern als MP3 abbrechen, wie STOP"},
        {"Ctrl+O", "Öffnen..."},
        {"Ctrl+S", "Speichern als WAV/MP3..."},
        {"Ctrl+Shift+S", "Auswahl wie gehört speichern..."},
        {"Ctrl+Q", "Beenden"},
        {"Ctrl+Z", "Rückgängig"},
        {"Ctrl+Y, Ctrl+Shift+Z", "Wiederherstellen"},
        {"Alt", "Mit dem unterstrichenen Buchstaben: ein Menü öffnen"},
        {"Ctrl++, Ctrl+=", "Größer"},
        {"Ctrl+-", "Kleiner"},
        {"Ctrl+0", "Ganze Datei"},
        {"Left, Right", "Eine Sekunde zurück oder vor, auch beim Abspielen"},
        {"Shift+Left, Shift+Right", "Fünf Sekunden zurück oder vor, auch beim Abspielen"},
        {"Home, End", "Zum Anfang oder Ende der Auswahl, ohne Auswahl des Klangs"},
        {"Ctrl+Left, Ctrl+Right", "Den Anfang der Auswahl um 10 ms verschieben"},
        {"Ctrl+Shift+Left, Ctrl+Shift+Right", "Den Anfang der Auswahl um eine Spalte der Ansicht verschieben"},
        {"Alt+Left, Alt+Right", "Das Ende der Auswahl um 10 ms verschieben"},
        {"Alt+Shift+Left, Alt+Shift+Right", "Das Ende der Auswahl um eine Spalte der Ansicht verschieben"},
        {"M", "Marke setzen"},
        {"S", "Abschnitt wählen"},
        {"PgUp, PgDown", "Zur vorigen oder nächsten Marke, auch beim Abspielen"},
        {"N", "Notenanzeige: die Auswahl analysieren"},
    };
    // Callers read the list in this order, so adding or moving an entry changes the order in which
    // it is shown.
    return keys;
}

}  // namespace sonvira
