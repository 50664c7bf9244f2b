-- Sample source (sales) database for Quivora: every table and column the list
-- generation reads, and a small data set that exercises each of its phases.
-- scripts/create-sample-source creates the database (default character set
-- LATIN1, client character set UTF8 for this file) and then runs this script.
--
-- Seller 12 ('JOSE'), delivery date 05/03/2022:
--   1001 customer 1  items: visible, hidden ('N'), no settings row (listed),
--                    lower-case 's' (hidden)
--   1002 customer 2  blank trade name; contact texts all empty; NULL ExibirNoApp
--   1003 customer 3  belongs to seller 13 ('ANA'): not listed for 12
--   1004 customer 1  second sale of customer 1, without items
--   1005 customer 4  delivery address without a customer master row
--   1006 customer 5  recorded with an empty seller: belongs to nobody
--   1007 customer 5  two seller rows for JOSE; an item line number repeated
-- Seller 12 also has 1010 (06/03/2022) and 1020 (04/03/2022).
-- Unpaid invoices of customer 1: 901, 904 and 907 (listed; 907 paid in full
-- but not marked), 902 paid, 903 issued the day before the delivery date.
-- Customer 2: 905, 908 and 1002 (listed); 906 belongs to a customer of no sale.

-- Sellers. CHAR: the name reads back without its trailing blanks.
CREATE TABLE cadvendedoresbrantova (
  codvendedor INTEGER NOT NULL,
  Vendedor    CHAR(20),
  Nome        VARCHAR(60)
);

-- Sales of a day.
CREATE TABLE vendas (
  NumeroVenda INTEGER NOT NULL,
  NumeroCli   INTEGER,
  Nome        VARCHAR(60),
  DataEmissao DATE,
  DataSaida   DATE,
  Situacao    CHAR(1)
);

-- Which seller made a sale (a sale may have several rows).
CREATE TABLE vendasvendedor (
  NumeroVenda INTEGER NOT NULL,
  Vendedor    VARCHAR(20),
  Contato     VARCHAR(40)
);

-- Customer contact details. Contato is VARCHAR (a value of blanks is
-- present), FormaPagto is CHAR (a value of blanks reads empty).
CREATE TABLE CadClientesDetBrantova (
  CodCliente  INTEGER NOT NULL,
  Contato     VARCHAR(54),
  Observacoes VARCHAR(240),
  FormaPagto  CHAR(36)
);

-- Sale items.
CREATE TABLE vendasitens (
  NumeroVenda    INTEGER NOT NULL,
  NumeroLanc     INTEGER NOT NULL,
  Emissao        DATE,
  CodGrupo       CHAR(16),
  CodProduto     VARCHAR(30),
  Descricao      VARCHAR(54),
  Quantidade     FLOAT,
  ValorUnitItem  DOUBLE PRECISION,
  ValorTotalItem DOUBLE PRECISION
);

-- Product settings: whether the product shows in the delivery app.
CREATE TABLE CadProdutosSomaEnt (
  CodGrupo    CHAR(16),
  CodProduto  VARCHAR(30),
  Descricao   VARCHAR(54),
  ExibirNoApp CHAR(1)
);

-- Invoices. Emissao is a TIMESTAMP: an invoice may carry its time of day.
CREATE TABLE CtrlFaturamento (
  NumeroVenda INTEGER NOT NULL,
  NumeroCli   INTEGER,
  Emissao     TIMESTAMP,
  ValorFat    DOUBLE PRECISION,
  DataPagto   DATE,
  ValorPagto  DOUBLE PRECISION,
  Pago        CHAR(1)
);

-- Delivery addresses.
CREATE TABLE CadClientesEnt (
  CodCliente  INTEGER NOT NULL,
  UF          CHAR(2),
  CEP         VARCHAR(8),
  Endereco    VARCHAR(54),
  Numero      VARCHAR(8),
  Complemento VARCHAR(24),
  Bairro      VARCHAR(24),
  Cidade      VARCHAR(24),
  DDD1        CHAR(5),
  Fone1       VARCHAR(10),
  DDD2        CHAR(5),
  Fone2       VARCHAR(10)
);

-- Customer master rows.
CREATE TABLE CadClientes (
  CodCliente INTEGER NOT NULL,
  Nome       VARCHAR(54),
  Fantasia   VARCHAR(54),
  CPF_CNPJ   VARCHAR(18)
);

-- Equipment on loan.
CREATE TABLE CadClientesComodBrantova (
  CodCliente    INTEGER NOT NULL,
  NumLancamento INTEGER,
  Quantidade    DOUBLE PRECISION,
  Produto       VARCHAR(54),
  Marca         VARCHAR(24),
  Voltagem      CHAR(8)
);

-- Keys and indexes as a real sales database has them, so the engine's plans
-- for the generation's look-ups are those of a site. Tables whose rows may
-- repeat (a sale with two seller rows, an item line recorded twice, several
-- loans of one customer) get plain indexes only. The contact details are
-- keyed by a unique index rather than a constraint: some sites hold the
-- customer code as text, and a constraint would forbid changing its type.
ALTER TABLE cadvendedoresbrantova ADD CONSTRAINT PK_CADVENDEDORESBRANTOVA PRIMARY KEY (codvendedor);
ALTER TABLE vendas ADD CONSTRAINT PK_VENDAS PRIMARY KEY (NumeroVenda);
CREATE INDEX IX_VENDAS_SAIDA ON vendas (DataSaida);
CREATE INDEX IX_VENDAS_NUMEROCLI ON vendas (NumeroCli);
CREATE INDEX IX_VENDASVENDEDOR_VENDA ON vendasvendedor (NumeroVenda);
CREATE UNIQUE INDEX UX_CADCLIENTESDET_CLIENTE ON CadClientesDetBrantova (CodCliente);
CREATE INDEX IX_VENDASITENS_VENDA ON vendasitens (NumeroVenda, NumeroLanc);
CREATE INDEX IX_CADPRODUTOSSOMAENT_PRODUTO ON CadProdutosSomaEnt (CodGrupo, CodProduto);
ALTER TABLE CtrlFaturamento ADD CONSTRAINT PK_CTRLFATURAMENTO PRIMARY KEY (NumeroVenda);
CREATE INDEX IX_CTRLFATURAMENTO_CLIENTE ON CtrlFaturamento (NumeroCli, Emissao);
ALTER TABLE CadClientesEnt ADD CONSTRAINT PK_CADCLIENTESENT PRIMARY KEY (CodCliente);
ALTER TABLE CadClientes ADD CONSTRAINT PK_CADCLIENTES PRIMARY KEY (CodCliente);
CREATE INDEX IX_CADCLIENTESCOMOD_CLIENTE ON CadClientesComodBrantova (CodCliente);

COMMIT;

INSERT INTO cadvendedoresbrantova VALUES (12, 'JOSE', 'José Ação Brandão');
INSERT INTO cadvendedoresbrantova VALUES (13, 'ANA', 'Ana Luíza');

INSERT INTO vendas VALUES (1001, 1, 'João Ação', '2022-03-01', '2022-03-05', 'A');
INSERT INTO vendas VALUES (1002, 2, 'Maria da Conceição', '2022-03-02', '2022-03-05', 'A');
INSERT INTO vendas VALUES (1003, 3, 'Pedro Gonçalves', '2022-03-02', '2022-03-05', 'A');
INSERT INTO vendas VALUES (1004, 1, 'João Ação', '2022-03-03', '2022-03-05', 'A');
INSERT INTO vendas VALUES (1005, 4, 'Cliente sem cadastro', '2022-03-03', '2022-03-05', 'A');
INSERT INTO vendas VALUES (1006, 5, 'Lúcia Estevão', '2022-03-03', '2022-03-05', 'A');
INSERT INTO vendas VALUES (1007, 5, 'Lúcia Estevão', NULL, '2022-03-05', 'A');
INSERT INTO vendas VALUES (1010, 2, 'Maria da Conceição', '2022-03-04', '2022-03-06', 'A');
INSERT INTO vendas VALUES (1020, 3, 'Pedro Gonçalves', '2022-03-01', '2022-03-04', 'A');

INSERT INTO vendasvendedor VALUES (1001, 'JOSE', 'balcão');
INSERT INTO vendasvendedor VALUES (1002, 'JOSE', NULL);
INSERT INTO vendasvendedor VALUES (1003, 'ANA', NULL);
INSERT INTO vendasvendedor VALUES (1004, 'JOSE', NULL);
INSERT INTO vendasvendedor VALUES (1005, 'JOSE', NULL);
INSERT INTO vendasvendedor VALUES (1006, '', NULL);
INSERT INTO vendasvendedor VALUES (1007, 'JOSE', NULL);
INSERT INTO vendasvendedor VALUES (1007, 'JOSE', 'segunda linha');
INSERT INTO vendasvendedor VALUES (1010, 'JOSE', NULL);
INSERT INTO vendasvendedor VALUES (1020, 'JOSE', NULL);

INSERT INTO CadClientesDetBrantova VALUES (1, 'Sr. João', 'Entregar após as 14h, portão azul', 'Boleto 30 dias');
INSERT INTO CadClientesDetBrantova VALUES (2, NULL, NULL, '');
INSERT INTO CadClientesDetBrantova VALUES (5, '   ', NULL, 'Dinheiro');

INSERT INTO CadProdutosSomaEnt VALUES ('BEB', 'AGUA-20L', 'Água mineral 20 L', 'S');
INSERT INTO CadProdutosSomaEnt VALUES ('BEB', 'VASILHAME', 'Vasilhame vazio', 'N');
INSERT INTO CadProdutosSomaEnt VALUES ('GAS', 'P13', 'Gás P13', 's');
INSERT INTO CadProdutosSomaEnt VALUES ('GAS', 'P45', 'Gás P45', NULL);

INSERT INTO vendasitens VALUES (1001, 1, '2022-03-01', 'BEB', 'AGUA-20L', 'Água mineral São Lourenço 20 L', 2, 12.5, 25);
INSERT INTO vendasitens VALUES (1001, 2, '2022-03-01', 'BEB', 'VASILHAME', 'Vasilhame vazio', 2, 0, 0);
INSERT INTO vendasitens VALUES (1001, 3, '2022-03-01', 'DIV', 'SUPORTE', 'Suporte de mesa', 0.1, 19.9, 1.99);
INSERT INTO vendasitens VALUES (1001, 4, '2022-03-01', 'GAS', 'P13', 'Gás P13', 1, 110, 110);
INSERT INTO vendasitens VALUES (1002, 1, '2022-03-02', 'BEB', 'AGUA-20L', 'Água mineral São Lourenço 20 L', 3, 12.5, 37.5);
INSERT INTO vendasitens VALUES (1002, 2, '2022-03-02', 'GAS', 'P45', 'Gás P45', 1, 420, 420);
INSERT INTO vendasitens VALUES (1003, 1, '2022-03-02', 'BEB', 'AGUA-20L', 'Água mineral São Lourenço 20 L', 1, 12.5, 12.5);
INSERT INTO vendasitens VALUES (1005, 1, '2022-03-03', 'BEB', 'AGUA-20L', 'Água mineral São Lourenço 20 L', 1, 12.5, 12.5);
INSERT INTO vendasitens VALUES (1007, 1, NULL, 'DIV', 'COPO', 'Copo descartável', NULL, NULL, NULL);
INSERT INTO vendasitens VALUES (1007, 1, NULL, 'DIV', 'COPO', 'Copo repetido', 5, 1, 5);
INSERT INTO vendasitens VALUES (1010, 1, '2022-03-04', 'BEB', 'AGUA-20L', 'Água mineral São Lourenço 20 L', 4, 12.5, 50);
INSERT INTO vendasitens VALUES (1020, 1, '2022-03-01', 'BEB', 'AGUA-20L', 'Água mineral São Lourenço 20 L', 1, 12.5, 12.5);
-- Items of invoiced sales of earlier days.
INSERT INTO vendasitens VALUES (901, 1, '2022-03-01', 'BEB', 'AGUA-20L', 'Água mineral São Lourenço 20 L', 2, 12.5, 25);
INSERT INTO vendasitens VALUES (901, 2, '2022-03-01', 'BEB', 'AGUA-20L', 'Água mineral São Lourenço 20 L', 3.5, 12.5, 43.75);

INSERT INTO CtrlFaturamento VALUES (901, 1, '2022-03-01 00:00:00', 100, NULL, 30, 'N');
INSERT INTO CtrlFaturamento VALUES (902, 1, '2022-03-01 09:00:00', 80, '2022-03-02', 80, 'S');
INSERT INTO CtrlFaturamento VALUES (903, 1, '2022-03-04 00:00:00', 60, NULL, 0, 'N');
INSERT INTO CtrlFaturamento VALUES (904, 1, '2022-03-03 18:45:00', 100, NULL, 130, NULL);
INSERT INTO CtrlFaturamento VALUES (905, 2, '2022-02-20 00:00:00', 0.1, NULL, NULL, '');
INSERT INTO CtrlFaturamento VALUES (906, 6, '2022-02-20 00:00:00', 70, NULL, 0, 'N');
INSERT INTO CtrlFaturamento VALUES (907, 1, '2022-03-02 00:00:00', 50, '2022-03-02', 50, 'N');
-- Equal amounts, but 0.1 is not exact in single precision: a tiny balance.
INSERT INTO CtrlFaturamento VALUES (908, 2, '2022-02-21 00:00:00', 0.1, '2022-02-22', 0.1, 'N');
-- Sale 1002 of the delivery date itself was invoiced earlier: the purge of
-- that date takes this pending row away with the sale.
INSERT INTO CtrlFaturamento VALUES (1002, 2, '2022-03-02 10:00:00', 457.5, NULL, 0, 'N');

INSERT INTO CadClientes VALUES (1, 'João Ação', 'Padaria Ação', '123.456.789-09');
INSERT INTO CadClientes VALUES (2, 'Maria da Conceição', '   ', '12.345.678/0001-95');
INSERT INTO CadClientes VALUES (3, 'Pedro Gonçalves', NULL, '987.654.321-00');
INSERT INTO CadClientes VALUES (5, 'Lúcia Estevão', '  Mercearia Lúcia', '111.222.333-96');

INSERT INTO CadClientesEnt VALUES (1, 'SP', '01310100', 'Avenida Paulista', '1000', 'Loja 2', 'Bela Vista', 'São Paulo', '11', '32223333', '11', '988887777');
INSERT INTO CadClientesEnt VALUES (2, 'MG', '30130000', 'Rua da Bahia', '55', NULL, 'Centro', 'Belo Horizonte', '31', '33334444', NULL, NULL);
INSERT INTO CadClientesEnt VALUES (4, 'RJ', '20040002', 'Rua do Ouvidor', '7', 'Sobreloja', 'Centro', 'Rio de Janeiro', '21', '25556666', NULL, NULL);
INSERT INTO CadClientesEnt VALUES (5, 'PR', '80010000', 'Rua XV de Novembro', '300', NULL, 'Centro', 'Curitiba', '41', '30307070', NULL, NULL);

INSERT INTO CadClientesComodBrantova VALUES (1, 1, 1, 'Bebedouro', 'Libell', '110V');
INSERT INTO CadClientesComodBrantova VALUES (1, 2, 2, 'Suporte', 'Genérico', '');
INSERT INTO CadClientesComodBrantova VALUES (1, 3, 1, 'Refrigerador', 'Metalfrio', '220V');
INSERT INTO CadClientesComodBrantova VALUES (2, NULL, NULL, 'Bebedouro de pressão', 'Esmaltec', '220V');

COMMIT;
