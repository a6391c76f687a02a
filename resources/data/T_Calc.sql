-- Rate sets; the first one marked Tdefault is copied into every new bill.
insert into T_Calc (Name, pp2, pp3, pp6, pp7, pp9, pp10, Tdefault) values
  ('标准费率', 0.05, 0.1, 0.02, 0.03, 0.08, 0.17, true),
  ('增值税13%', 0.05, 0.1, 0.02, 0.03, 0.08, 0.13, false),
  ('优惠费率', 0.03, 0.08, 0.01, 0.02, 0.05, 0.13, false);
