#pragma once

#include "trivetutils/String.h"

#include <exception>

namespace Trivet
{
	namespace Utils
	{
		//! The utility layer's exception: a description with the throwing function, source file and line.
		class Exception : public std::exception
		{
		public:
			Exception( String const & p_description, String const & p_file, String const & p_function, int p_line );
			Exception( Exception const & p_other );
			~Exception()noexcept override;

			char const * what()const noexcept override { return m_strDescription.c_str(); }

			String const & GetDescription()const { return m_strDescription; }
			String const & GetFilename()const { return m_strFilename; }
			String const & GetFunction()const { return m_strFunction; }
			int GetLine()const { return m_iLine; }

		private:
			int m_iLine;
			String m_strDescription;
			String m_strFilename;
			String m_strFunction;
		};
	}

	namespace Resources
	{
		//! Thrown by resource loaders that cannot load or save.
		class ResourceLoadingError : public Utils::Exception
		{
		public:
			using Utils::Exception::Exception;
		};
	}
}

//! Throws an exception of the given type; p_function is the literal qualified name of the throwing function.
#define TRIVET_THROW( p_type, p_description, p_function ) throw p_type( p_description, __FILE_NAME__, p_function, __LINE__ )
