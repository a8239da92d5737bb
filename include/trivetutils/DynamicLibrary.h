#pragma once

#include "trivetutils/String.h"

namespace Trivet
{
	namespace Utils
	{
		//! A shared library opened by path, with its exported functions looked up by name.
		/*!
		LastError keeps the loader's text of the last failure (a failed load names the file), for the
		callers' messages. Nothing here throws.
		*/
		class DynamicLibrary
		{
		public:
			DynamicLibrary();
			//! Closes the library.
			~DynamicLibrary();
			DynamicLibrary( DynamicLibrary const & ) = delete;
			DynamicLibrary & operator=( DynamicLibrary const & ) = delete;

			//! Closes the current library, then loads the one at the path, resolving all its symbols now.
			bool Open( String const & p_strPath );
			bool Open( char const * p_szPath );

			//! The address of the exported symbol, or null when no library is open or it is not exported.
			void * GetFunction( String const & p_strName )const;

			//! The exported function, cast to the pointer type of p_pfnFunction; false (and null) when absent.
			template< typename FuncT >
			bool GetFunction( String const & p_strName, FuncT & p_pfnFunction )const
			{
				p_pfnFunction = reinterpret_cast< FuncT >( GetFunction( p_strName ) );
				return p_pfnFunction != nullptr;
			}

			//! Releases the library, if any, and forgets it.
			void Close();

			bool IsOpen()const
			{
				return m_pLibrary != nullptr;
			}

			//! The text of the last failure of Open, GetFunction or Close; empty when none failed.
			String const & LastError()const
			{
				return m_strLastError;
			}

		private:
			void * m_pLibrary;
			mutable String m_strLastError;
		};
	}
}
