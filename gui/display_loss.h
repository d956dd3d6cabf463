#ifndef QUARN_GUI_DISPLAY_LOSS_H
#define QUARN_GUI_DISPLAY_LOSS_H

// When the X display goes away (the server ends, the connection breaks),
// says so in one line on standard error and ends the program with status 1;
// GDK's own handler ends it without a word. Call it once the toolkit has
// opened its display; on other displays and ports it does nothing.
void SayWhenTheDisplayGoes();

#endif
