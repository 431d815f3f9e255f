#pragma once
// Design of single sampling plans from AQL, producer's risk, LTPD and
// consumer's risk under the binomial, hypergeometric and Poisson models.
//
// PlanDesignArray, indices 1..26:
//   1 lot size N (rounded to an integer, halves to even), 2 AQL, 3 alpha,
//   4 LTPD, 5 beta; then one block per model at base 6 (binomial),
//   13 (hypergeometric) and 20 (Poisson): b sample size, b+1 acceptance
//   number, b+2 rejection number, b+3 actual producer's risk, b+4 actual
//   consumer's risk, b+5 AOQL, b+6 fraction defective at the AOQL.
// A model without a plan keeps n = N, c = 0, rejection number 1, risks 1 and
// 0, and b+5, b+6 as the caller set them.

#include "sampling/SamplingArrays.h"

namespace MivoDataBase {

struct SinglePlan {
    bool found = false;
    qint32 n = 0;
    qint32 c = 0;
};

// Fills the plan blocks of the array in place and answers a copy of it.
PlanDesignArray DesignSamplingPlan(PlanDesignArray &design);
// The block of one model only (code 2, 3 or 4), the others untouched; false
// when the model has no plan or the code is not a model.
bool DesignSamplingPlanModel(PlanDesignArray &design, int model);

// True when Pa(AQL) is at most 0.001 below 1 - alpha and Pa(LTPD) is more
// than 0.001 below beta.
bool PlanMeetsRisks(double oneMinusAlpha, double paAql, double paLtpd, double beta);

// The peak of the AOQ curve of plan (n, c), scanning p from 0 by 0.0001 until
// the AOQ first falls. Model code 3 hypergeometric, 4 Poisson, else binomial.
bool CalcAOQL(qint32 N, qint32 n, qint32 c, qint32 model, double &aoql, double &fraction);

// The plan of one model: the smallest acceptance number for which a sample
// size up to N meets both risks, with the smallest such sample size. It uses
// that the acceptance probability falls as n grows and rises as c grows, and
// answers what the exhaustive scan over every (n, c) answers.
SinglePlan SearchSinglePlan(int model, qint32 N, float aql, double oneMinusAlpha, float ltpd, double beta);

} // namespace MivoDataBase
