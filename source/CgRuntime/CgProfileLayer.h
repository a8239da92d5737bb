#pragma once

#include "CgRuntime/CgRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace Trivet
{
	namespace Cg
	{
		//! A graphics layer that compiles the programs of its own profiles; the OpenGL profiles stay the runtime's.
		class __attribute__( ( visibility( "default" ) ) ) CgProfileLayer
		{
		public:
			virtual ~CgProfileLayer() = default;

			virtual bool Accepts( CGprofile p_eProfile )const = 0;
			//! The program's layer side and the uniforms its parameters are made from; null, with the
			//! compiler's message, when the source does not compile.
			virtual std::unique_ptr< CgLayerProgram > Compile( std::string const & p_strSource, CGprofile p_eProfile, std::string const & p_strEntry
				, std::vector< Trivet::Shader::UniformInfo > & p_arrayUniforms, std::string & p_strError ) = 0;

			//! Adds a layer for the rest of the process (the caller keeps it alive).
			static void Register( CgProfileLayer * p_pLayer );
			//! The layer taking that profile, or null; the registry's lock is held.
			static CgProfileLayer * Find( CGprofile p_eProfile );
		};
	}
}
