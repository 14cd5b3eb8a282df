# Writes message.eml with Python's own email package: alternative plain and HTML bodies
# (quoted-printable UTF-8 and base64), a Latin-1 note, an attached PDF and an encoded subject.
from email.message import EmailMessage
from email.policy import SMTP
from email.headerregistry import Address

m = EmailMessage(policy=SMTP)
m["From"] = Address("Zoë Ünal", addr_spec="zoe@example.com")
m["To"] = "Bob <bob@example.com>, Carol Longname-With-Many-Parts <carol.longname.with.many.parts@example.org>"
m["Subject"] = "Réunion : café et croissants demain matin à la boulangerie du coin"
m["Date"] = "Tue, 02 Jan 2024 09:00:00 +0100"
m.set_content("Bonjour,\n\nLe café est à 9 h.\nÀ demain !\n", charset="utf-8", cte="quoted-printable")
m.add_alternative("<html><body><p>Bonjour <b>HTML</b></p></body></html>", subtype="html", charset="utf-8", cte="base64")
m.add_attachment(b"%PDF-1.4 fake", maintype="application", subtype="pdf", filename="ordre du jour.pdf")
m.add_attachment("Crème brûlée\n".encode("latin-1"), maintype="text", subtype="plain", filename="recette.txt")
open("message.eml", "wb").write(bytes(m))
