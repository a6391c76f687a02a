#pragma once

class QLineEdit;

// Lets a box take, as it is typed or pasted, only what can become a number:
// digits, a decimal point where fractions are allowed and a leading minus
// sign where the field may be negative. Letters never reach the record.
void AcceptNumbersOnly(QLineEdit *box, bool fractions, bool mayBeNegative);
