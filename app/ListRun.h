#pragma once
// The list run, the action "INSERT": records the run in StatusLista, runs the
// list generation, then marks the run finished or takes the record away when
// the date has no sales rows. Ends by requesting the end of the application.
void ListRun();
