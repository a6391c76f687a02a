#pragma once

class QLineEdit;

// Password boxes of the system show each typed character as "*".
void MaskPassword(QLineEdit *edit);
