@echo off
rem CreationTALV: removal by Intune or Configuration Manager, run as SYSTEM from the package's
rem folder (CreationTALV.exe and reglages.txt, as for the installation). Takes TALV away, with
rem proof that it is gone, then the program and the account's password; the journals stay.
rem Exit code: the program's (0 done, 1012 retry later).
setlocal EnableExtensions
set "DOSSIER=%ProgramFiles%\CreationTALV"
set "PAQUET=%~dp0"
if not exist "%DOSSIER%\journaux\" goto sansjournal
"%PAQUET%CreationTALV.exe" /supprimer /entree /journal "%DOSSIER%\journaux\talv.log" <"%PAQUET%reglages.txt" >nul
goto fin
:sansjournal
"%PAQUET%CreationTALV.exe" /supprimer /entree <"%PAQUET%reglages.txt" >nul
:fin
set "CODE=%errorlevel%"
if not "%CODE%"=="0" exit /b %CODE%
if exist "%DOSSIER%\verification.txt" del /f /q "%DOSSIER%\verification.txt"
if exist "%DOSSIER%\CreationTALV.exe" del /f /q "%DOSSIER%\CreationTALV.exe"
exit /b 0
