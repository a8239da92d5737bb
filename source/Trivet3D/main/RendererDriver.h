#pragma once

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/String.h"

namespace Trivet3D
{
	class SceneManager;

	//! A back-end's driver: the object through which the root obtains the back-end's render system.
	/*!
	A back-end's "RegisterPlugin" creates one and registers it with the root's RendererServer under the
	back-end's driver type.
	*/
	class RendererDriver : public MemoryTraced< RendererDriver >
	{
	public:
		typedef enum : int
		{
			eOpenGl2 = 0,
			eOpenGl3 = 1,
			eDirect3D9 = 2,
		} eDRIVER_TYPE;

	public:
		virtual ~RendererDriver();
		RendererDriver( RendererDriver const & ) = delete;
		RendererDriver & operator=( RendererDriver const & ) = delete;

		//! The driver's display name, kept for the whole run.
		virtual Trivet::String const & GetName()const = 0;
		//! Constructs the back-end's render system for the scene manager; it publishes itself.
		virtual void CreateRenderSystem( SceneManager * p_pSceneManager ) = 0;

	protected:
		RendererDriver();
	};
}
