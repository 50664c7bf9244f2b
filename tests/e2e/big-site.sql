-- Grows the sample source into a big site for seller 12 on 05/03/2022:
-- many sales with items, customers with delivery addresses, unpaid invoices
-- and equipment on loan, so that a list run lasts long enough to be watched.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
  DECLARE customer INTEGER;
BEGIN
  WHILE (n < 1200) DO
  BEGIN
    customer = 100 + MOD(n, 100);
    INSERT INTO vendas VALUES (5000 + :n, :customer, 'Cliente ' || :customer, '2022-03-01', '2022-03-05', 'A');
    INSERT INTO vendasvendedor VALUES (5000 + :n, 'JOSE', NULL);
    -- A product of its own per sale: a run looks each product up once.
    INSERT INTO vendasitens VALUES (5000 + :n, 1, '2022-03-01', 'BEB', 'AGUA-' || :n, 'Água mineral 20 L', 2, 12.5, 25);
    INSERT INTO vendasitens VALUES (5000 + :n, 2, '2022-03-01', 'GAS', 'P45', 'Gás P45', 1, 420, 420);
    IF (n < 100) THEN
    BEGIN
      INSERT INTO CadClientes VALUES (:customer, 'Cliente ' || :customer, NULL, '000.000.000-00');
      INSERT INTO CadClientesEnt VALUES (:customer, 'SP', '01310100', 'Rua ' || :customer, '1', NULL, 'Centro',
        'São Paulo', '11', '30000000', NULL, NULL);
      INSERT INTO CadClientesDetBrantova VALUES (:customer, 'Contato ' || :customer, NULL, 'Boleto');
      INSERT INTO CtrlFaturamento VALUES (20000 + :n, :customer, '2022-02-01 00:00:00', 50, NULL, 0, 'N');
      INSERT INTO CadClientesComodBrantova VALUES (:customer, 1, 1, 'Bebedouro', 'Libell', '110V');
    END
    n = n + 1;
  END
END^
SET TERM ; ^
COMMIT;
