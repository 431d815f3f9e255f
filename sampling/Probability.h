#pragma once
// Probability models of acceptance sampling and the single-plan AOQ and ATI.
//
// The three probability functions take p in single precision, as every caller
// holds it, and answer P(X <= c) (cumulative) or P(X = c). A negative c answers
// the zero-defect term P(X = 0). Terms are carried as a mantissa and a power of
// two, so lots up to 10,000,000 and every sample size up to the lot give the
// right probability without underflow or overflow. Invalid arguments (negative
// sizes, p outside 0..1, a sample larger than the lot) answer 0.

#include <QtGlobal>

namespace MivoQuality {

double BinomialProbability(qint32 n, qint32 c, float p, bool cumulative);
// X Poisson with mean n * p.
double PoissonProbability(qint32 n, qint32 c, float p, bool cumulative);
// n drawn without replacement from N items of which DefectivesInLot(p, N) are
// defective.
double HypergeometricProbability(qint32 N, qint32 n, qint32 c, float p, bool cumulative);

// Average outgoing quality of a single plan; 0 when undefined.
double CalcAOQ(qint32 N, qint32 n, double p, double Pa);
// Average total inspection of a single plan.
double CalcATI(qint32 N, qint32 n, double Pa);

// The number of defective items of a lot of N at fraction p: p is read as the
// shortest decimal that the single-precision value stands for (0.01f is
// 0.01, not 0.0099999998), and the product with N is rounded down exactly.
// -1 when p is not a fraction between 0 and 1 or N is negative.
qint64 DefectivesInLot(float p, qint32 N);

} // namespace MivoQuality
