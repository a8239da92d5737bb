#pragma once

#include "CgRuntime/CgGlFunctions.h"
#include "CgRuntime/CgTypes.h"

#include <map>

namespace Trivet
{
	namespace Cg
	{
		//! The runtime's OpenGL side: programs loaded as separable GL programs, the bound program and the
		//! enabled flag of each stage, and a program pipeline per GL context that shows them.
		/*!
		Every call needs the registry's lock held and a live handle. GL is called only with a current
		context; without one, loading refuses and values wait in their shadow copies.
		*/
		class CgGlState
		{
		public:
			static CgGlState & Get();

			//! 0 vertex, 1 fragment, 2 geometry, -1 for another profile.
			static int StageIndex( CGprofile p_eProfile );
			static bool HasCurrentContext();

			//! Makes the GL program from the GLSL; every value set so far goes up. False with a logged line.
			bool Load( CGprogram p_program );
			void Unload( CGprogram p_program );
			//! Unloads when a context is current and drops the program from the stages it is bound to.
			void Forget( CGprogram p_program );
			void Bind( CGprogram p_program );
			void Enable( CGprofile p_eProfile, bool p_bEnable );
			//! Sends the parameter's shadow copy when its program is loaded and a context is current.
			void Upload( CGparameter p_parameter );
			CGprogram GetBound( int p_iStage )const { return m_bound[p_iStage]; }

		private:
			CgGlState() = default;
			void _updatePipeline();
			void _upload( CGparameter p_parameter );

		private:
			CgGlFunctions m_gl;
			CGprogram m_bound[3] = {};
			bool m_bEnabled[3] = {};
			//! One pipeline object per GL context: pipelines are not shared between contexts.
			std::map< void *, unsigned > m_mapPipelines;
		};
	}
}
