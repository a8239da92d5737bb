#pragma once

#include "Trivet3D/main/Version.h"

#include "trivetutils/Exception.h"

namespace Trivet3D
{
	//! Thrown when a plug-in needs a newer engine than this one.
	/*!
	Its description reads "Expected version [<engine>] but got version [<required>] - Incompatible versions".
	*/
	class VersionException : public Trivet::Resources::ResourceLoadingError
	{
	public:
		VersionException( Version const & p_required, Version const & p_engine, Trivet::String const & p_strFile, Trivet::String const & p_strFunction, int p_iLine );

		Version const & GetRequired()const { return m_required; }
		Version const & GetEngine()const { return m_engine; }

	private:
		static Trivet::String _describe( Version const & p_required, Version const & p_engine );

	private:
		Version m_required;
		Version m_engine;
	};
}
