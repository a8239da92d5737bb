#pragma once

#include "trivetutils/MemoryTraced.h"

namespace Trivet3D
{
	class SceneManager;

	//! Root of every back-end renderer: it knows the scene manager it was built for.
	class RendererBase : public MemoryTraced< RendererBase >
	{
	public:
		virtual ~RendererBase();

		SceneManager * GetSceneManager()const { return m_pSceneManager; }

	protected:
		explicit RendererBase( SceneManager * p_pSceneManager );
		RendererBase( RendererBase const & p_other ) = default;
		RendererBase & operator=( RendererBase const & p_other ) = default;

	protected:
		//! Not owned.
		SceneManager * m_pSceneManager;
	};
}
