#pragma once

#include "Trivet3D/material/Material.h"

#include "trivetutils/ResourceLoader.h"
#include "trivetutils/String.h"

namespace Trivet3D
{
	class MaterialManager;

	//! Writes one material in the text form and reads one from a binary file.
	class MaterialLoader : public Trivet::Resources::ResourceLoader< Material >
	{
	public:
		//! The material's text form on the open file.
		bool SaveToFile( Trivet::Utils::File & p_file, MaterialPtr const & p_pMaterial );
		//! Reads one material (name, pass count, passes) from the binary file at the path.
		/*!
		The stored passes are read first; only when all of them were read is the material created (or the
		registered one of that name taken) and given them, so a failed load registers nothing. A new material
		is queued for initialisation. Failures are logged and give an empty pointer; nothing is thrown.
		*/
		virtual MaterialPtr LoadFromFile( MaterialManager * p_pManager, Trivet::String const & p_strPath );
	};
}
