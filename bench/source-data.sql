-- Fills the benchmark's sales database; bench/make-site runs it after the
-- tables of sql/source-sample.sql, with @NAME@ replaced by whole numbers:
--   @A@ earlier sales of seller 12, numbered 1..A, S to a day on the days
--       before the delivery date, the newest day right before it
--   @S@ sales of the delivery date, numbered A+1..A+S
--   @C@ customers 1..C; sale k belongs to customer mod(k-1, C) + 1
--   @I@ visible and @H@ hidden items per sale
--   @DATE@ the delivery date as 'YYYY-MM-DD'
-- Every value is a formula of the row's numbers, so a site of given sizes is
-- the same on every run. Amounts are multiples of 0.5 and quantities whole,
-- so single-precision columns hold them exactly and a copied row compares
-- equal to its source. bench/working-data.sql must stay in step with it.
SET TERM ^ ;

EXECUTE BLOCK AS
  DECLARE c INTEGER;
BEGIN
  INSERT INTO cadvendedoresbrantova VALUES (12, 'JOSE', 'Jose da Silva');
  INSERT INTO cadvendedoresbrantova VALUES (13, 'ANA', 'Ana Souza');

  -- Products 1..50 shown, 51..60 without a settings row (shown as well),
  -- 61..70 hidden from the delivery app.
  c = 1;
  WHILE (c <= 70) DO
  BEGIN
    IF (c <= 50 OR c > 60) THEN
      INSERT INTO CadProdutosSomaEnt VALUES ('G' || MOD(:c, 5), 'PROD' || LPAD(:c, 4, '0'),
        'Produto ' || :c, IIF(:c <= 50, 'S', 'N'));
    c = c + 1;
  END

  -- Every tenth customer has only empty contact texts (nothing to copy),
  -- every seventh no delivery address, every even one no trade name and no
  -- loaned equipment.
  c = 1;
  WHILE (c <= @C@) DO
  BEGIN
    INSERT INTO CadClientes VALUES (:c, 'Cliente ' || :c,
      IIF(MOD(:c, 2) = 1, 'Comercio ' || :c, NULL), '000.000.' || LPAD(:c, 6, '0'));
    IF (MOD(c, 10) = 0) THEN
      INSERT INTO CadClientesDetBrantova VALUES (:c, NULL, NULL, '');
    ELSE
      INSERT INTO CadClientesDetBrantova VALUES (:c, 'Contato ' || :c,
        'Entregar pela manha, casa ' || :c, 'Boleto ' || ((MOD(:c, 3) + 1) * 10) || ' dias');
    IF (MOD(c, 7) <> 0) THEN
    BEGIN
      INSERT INTO CadClientesEnt VALUES (:c, 'SP', LPAD(:c, 8, '0'), 'Rua ' || :c,
        MOD(:c * 13, 900) + 1, IIF(MOD(:c, 3) = 0, NULL, 'Sala ' || MOD(:c, 9)),
        'Bairro ' || MOD(:c, 20), 'Cidade ' || MOD(:c, 5), '11', 30000000 + :c,
        IIF(MOD(:c, 2) = 0, NULL, '11'), IIF(MOD(:c, 2) = 0, NULL, 90000000 + :c));
      IF (MOD(c, 2) = 1) THEN
        INSERT INTO CadClientesComodBrantova VALUES (:c, :c * 10, MOD(:c, 3) + 1,
          'Bebedouro ' || MOD(:c, 4), 'Marca ' || MOD(:c, 6), '220V');
    END
    c = c + 1;
  END
END^

EXECUTE BLOCK AS
  DECLARE k INTEGER;
  DECLARE n INTEGER;
  DECLARE p INTEGER;
  DECLARE cust INTEGER;
  DECLARE items INTEGER;
  DECLARE saida DATE;
  DECLARE emissao DATE;
BEGIN
  items = @I@ + @H@;
  k = 1;
  WHILE (k <= @A@ + @S@) DO
  BEGIN
    cust = MOD(k - 1, @C@) + 1;
    IF (k <= @A@) THEN
    BEGIN
      saida = CAST('@DATE@' AS DATE) - 1 - (@A@ - k) / @S@;
      emissao = saida - 2;
    END
    ELSE
    BEGIN
      -- Invoices of the day's sales issued two days before the delivery
      -- date are pending for this run; those of the day before are not yet.
      saida = CAST('@DATE@' AS DATE);
      emissao = saida - 1 - MOD(k - @A@, 2);
    END
    INSERT INTO vendas VALUES (:k, :cust, 'Cliente ' || :cust, :emissao, :saida, 'A');
    INSERT INTO vendasvendedor VALUES (:k, 'JOSE', NULL);
    n = 1;
    WHILE (n <= items) DO
    BEGIN
      -- The H hidden lines are spread evenly over the sale.
      IF ((n * @H@) / items <> ((n - 1) * @H@) / items) THEN
        p = 61 + MOD(k + n, 10);
      ELSE
        p = 1 + MOD(k * 7 + n * 13, 60);
      INSERT INTO vendasitens VALUES (:k, :n, :emissao, 'G' || MOD(:p, 5),
        'PROD' || LPAD(:p, 4, '0'), 'Produto ' || :p, MOD(:k + :n, 5) + 1,
        2.5 * (MOD(:p, 20) + 1), (MOD(:k + :n, 5) + 1) * 2.5 * (MOD(:p, 20) + 1));
      n = n + 1;
    END
    -- One invoice per sale; every fourth is paid.
    INSERT INTO CtrlFaturamento VALUES (:k, :cust, CAST(:emissao AS TIMESTAMP) + 0.4375,
      50 + MOD(:k, 40) * 2.5, NULL, MOD(:k, 3) * 20, IIF(MOD(:k, 4) = 0, 'S', 'N'));
    k = k + 1;
  END
END^

SET TERM ; ^
COMMIT;
