// The "Insert Notches - frequency" dialog. The notch list: a text file of frequency pairs with an
// amplitude each ("low word high word amplitude", kHz and percent), every line that counts applied
// in file order exactly as if its values had been typed into the frequency notch dialog and OK
// pressed.
#pragma once

int FileLoadCallback(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int FileLoadCancelCallback(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);

void RegisterNotchListDialog();
