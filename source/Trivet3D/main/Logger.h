#pragma once

#include "trivetutils/AutoSingleton.h"
#include "trivetutils/String.h"

#include <cstdarg>
#include <string>
#include <type_traits>

namespace Trivet3D
{
	//! The system's log: messages, warnings and errors, each level appended to a text file of its own.
	/*!
	Every entry is one line "YYYY-MM-DD - HH:MM:SSs - <header><text>", written under one recursive lock,
	so any thread may log; the file is opened and closed for each entry. A level without a file, or a file
	that cannot be opened, drops its entries silently.
	The format forms format like printf in the "C" locale into 256 bytes (text beyond 255 characters is cut);
	the wide format forms convert the format to narrow text first, so their arguments are read as for a
	narrow format (pass wide strings with "%ls"). The standard-string forms write the text unchanged.
	*/
	class Logger : public Trivet::Theory::AutoSingleton< Logger >
	{
		friend class Trivet::Theory::AutoSingleton< Logger >;

	public:
		// A fixed underlying type keeps any int value, checked where it is used.
		typedef enum : int
		{
			eMessage = 0,
			eWarning = 1,
			eError = 2,
			//! All three levels; accepted by SetFileName only.
			eAll = 3,
		} eLOG_TYPE;

	public:
		//! Sets the file of one level, or of all three for eAll, and empties or creates it.
		//! A level outside 0..3 is ignored.
		static void SetFileName( Trivet::String const & p_strPath, eLOG_TYPE p_eLogType );

		static void LogMessage( char const * p_format, ... ) __attribute__( ( format( printf, 1, 2 ) ) );
		static void LogMessage( wchar_t const * p_format, ... );
		static void LogMessage( std::string const & p_text );
		static void LogMessage( std::wstring const & p_text );

		static void LogWarning( char const * p_format, ... ) __attribute__( ( format( printf, 1, 2 ) ) );
		static void LogWarning( wchar_t const * p_format, ... );
		static void LogWarning( std::string const & p_text );
		static void LogWarning( std::wstring const & p_text );

		static void LogError( char const * p_format, ... ) __attribute__( ( format( printf, 1, 2 ) ) );
		static void LogError( wchar_t const * p_format, ... );
		//! Logs the text unchanged at error level, then throws a bool of value false when p_bThrow is true.
		/*!
		Only standard strings (String, Path, std::string) select this form, so that a format with one
		argument, LogError( "%d", 3 ), is never taken for it. A literal must be wrapped:
		LogError( String( "text" ), true ); LogError( "text", true ) is the format form (-Wformat warns).
		*/
		template< class S >
			requires std::is_base_of_v< std::string, S >
		static void LogError( S const & p_text, bool p_bThrow )
		{
			_logError( p_text, p_bThrow );
		}
		template< class S >
			requires std::is_base_of_v< std::wstring, S >
		static void LogError( S const & p_text, bool p_bThrow )
		{
			_logError( p_text, p_bThrow );
		}

		//! Stores the level as the current one and returns the logger.
		static Logger & Log( eLOG_TYPE p_eLogType );

	private:
		Logger();
		~Logger();

		static void _logError( std::string const & p_text, bool p_bThrow );
		static void _logError( std::wstring const & p_text, bool p_bThrow );
		static void _logMessage( int p_iLevel, Trivet::String const & p_text );
		static void _logFormat( int p_iLevel, char const * p_format, va_list p_args );
		static void _logWideFormat( int p_iLevel, wchar_t const * p_format, va_list p_args );

	private:
		//! Last level given to Log; nothing reads it.
		static eLOG_TYPE m_eCurrentLogType;
	};
}
