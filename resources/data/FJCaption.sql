-- The formula record: captions, formulas and source texts of the eleven charge rows,
-- as the settings window restores them with "默认". Row 1 has no source text.
insert into FJCaption (XM01, XM02, XM03, XM04, XM05, XM06, XM07, XM08, XM09, XM10, XM11, GS02, GS03, GS05, GS06, GS07, GS08, GS09, GS10, GS11, LY02, LY03, LY05, LY06, LY07, LY08, LY09, LY10, LY11) values
  ('(1).元件费合计', '(2).辅助材料费', '(3).制造费', '(4).壳体', '(5).直接费', '(6).包装费计', '(7).运输费', '(8).小计', '(9).管理费', '(10).税费', '造      价', 'pc1*pp2', 'pc1*pp3', 'pc1+pc2+pc3+pc4', 'pc5*pp6', 'pc5*pp7', 'pc5+pc6+pc7', 'pc8*pp9', 'pc8*pp10', 'pc8+pc9+pc10', '(1) X', '(1) X', '(1) +(2) +(3) +(4)', '(5) X', '(5) X', '(5) +(6) +(7)', '(8) X', '(8) X', '(8) +(9) +(10)');
